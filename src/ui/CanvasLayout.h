#pragma once

// Every element of the canvas that the interface touches, checked at creation, so that a canvas
// missing one is refused at start-up with the element's path named, not at the first showing that
// needs it.

namespace engine {
class Object;
}

namespace UI {

// Raises an error naming the first element that `root` (the controller's object) lacks, or that
// lacks the component the interface uses on it.
void CheckCanvasLayout(const engine::Object& root);

}  // namespace UI
