#pragma once

// Registers every component class of the game under its class name, for content to name.
// Idempotent; the app calls it once at start-up, beside the engine's own registrations.
void RegisterGameComponents();
