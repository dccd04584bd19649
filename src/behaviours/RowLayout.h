#pragma once
// A list row's label made to end just before a button shown on the same row (the label's left
// edge stays), so rows without the button keep their full width.
namespace engine {
class GameObject;
}

namespace qv {

void FitBeforeButton(engine::GameObject* label, engine::GameObject* button, float gap = 6);

}  // namespace qv
