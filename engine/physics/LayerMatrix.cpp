/*
 * Keeps one 32-bit row per layer, where bit b of row a says that a and b meet.
 */
#include "engine/physics/LayerMatrix.h"

#include <stdexcept>
#include <string>

namespace engine {

LayerMatrix::LayerMatrix() {
    _rows.fill(~0u);
}

bool LayerMatrix::Collides(int a, int b) const {
    CheckLayer(a);
    CheckLayer(b);
    return (_rows[a] & Bit(b)) != 0;
}

void LayerMatrix::Set(int a, int b, bool collide) {
    CheckLayer(a);
    CheckLayer(b);
    // Both rows change together so that the order of the arguments never matters: Set(2, 5, false)
    // clears bit 5 of row 2 and bit 2 of row 5.
    if (collide) {
        _rows[a] |= Bit(b);
        _rows[b] |= Bit(a);
    } else {
        _rows[a] &= ~Bit(b);
        _rows[b] &= ~Bit(a);
    }
}

uint32_t LayerMatrix::MaskFor(int layer) const {
    CheckLayer(layer);
    return _rows[layer];
}

uint32_t LayerMatrix::Bit(int layer) {
    CheckLayer(layer);
    return 1u << layer;
}

void LayerMatrix::CheckLayer(int layer) {
    if (layer < 0 || layer >= kLayerCount)
        throw std::out_of_range("physics layer " + std::to_string(layer) + " is outside 0.." +
                                std::to_string(kLayerCount - 1));
}

}  // namespace engine
