#pragma once

// Registers the interface's components under their class names, with the operations that timers
// call by name: GUIManager (FloatingTextComplete), UISafeArea and Saniye (SayiArt).
void RegisterUiComponents();
