#pragma once
// Hands a freshly loaded level's leader his controls, labels, stone stack, second chance and
// camera.

// Installs the level loader's hooks; called once at boot.
void InstallLevelWiring();
