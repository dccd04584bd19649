#pragma once

namespace qv {

// How a barrier hurts the runner on contact.
enum class TypeBarrier : int { normal = 0, alwaysFall = 1, neverFall = 2, slowSpeed = 3 };

// Which fall a fatal contact causes; each has its own death clip.
enum class TypeFalling : int { front = 0, back = 1, backScene = 2, policeCatch = 3 };

}  // namespace qv
