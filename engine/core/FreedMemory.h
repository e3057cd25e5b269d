#pragma once

namespace engine {

/// Hands the free pages of every malloc arena back to the system, so memory a level or a scene gave up
/// stops counting as the process's own. Costs a walk of the free lists (a millisecond or so): call it at
/// a seam, never every frame. Does nothing where the C library has no such call.
void ReturnFreedMemory();

}  // namespace engine
