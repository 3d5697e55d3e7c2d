#pragma once
// Makes every component type of the game known to scene and template files. The game, the tools and the
// tests call it once before loading a scene; calling it again is harmless.

void RegisterGameComponents();
