#pragma once

#include <array>
#include <cstdint>

namespace engine {

/// Which of the 32 layers meet which: one symmetric table that decides contacts, trigger overlaps and,
/// through MaskFor, the masks ray casts use. A fresh table lets every layer meet every other.
class LayerMatrix {
public:
    /// Number of layers; valid layer indices are 0 .. kLayerCount - 1.
    static constexpr int kLayerCount = 32;

    /// Every pair of layers meets.
    LayerMatrix();

    /// Whether colliders on layers a and b meet (symmetric).
    bool Collides(int a, int b) const;
    /// Lets layers a and b meet or keeps them apart; the other order follows.
    void Set(int a, int b, bool collide);
    /// Bit set of the layers that layer meets.
    uint32_t MaskFor(int layer) const;
    /// The one-bit mask of a layer.
    static uint32_t Bit(int layer);
    /// Throws std::out_of_range unless layer is 0..31.
    static void CheckLayer(int layer);

    /// Tables compare equal when every pair agrees.
    bool operator==(const LayerMatrix&) const = default;

private:
    std::array<uint32_t, kLayerCount> _rows;
};

}  // namespace engine
