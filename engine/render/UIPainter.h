#pragma once

#include <memory>

#include "engine/render/UIDrawList.h"

namespace engine {

/// Draws the UI's passes with GL: one program whose rounded boxes, shadows and glyphs are distance fields
/// evaluated per pixel, premultiplied blending, no depth writes. Keeps the GL copies of the sprites and font
/// atlases the passes sample. Needs a current GL context for its whole life.
class UIPainter {
public:
    /// Builds the program, buffers and white texel; throws std::runtime_error with the GL log when the
    /// program fails.
    UIPainter();
    /// Frees every GL object it made.
    ~UIPainter();
    UIPainter(const UIPainter&) = delete;
    UIPainter& operator=(const UIPainter&) = delete;

    /// Draws a pass over whatever is bound and restores the GL state it changed; returns the draw calls.
    int Draw(const UIPass& pass);
    /// Frees the GL copy of the texture kept under `key` (a sprite or font about to go).
    void Release(const void* key);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
