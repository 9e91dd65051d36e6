#pragma once
// A scene that shows what the renderer draws: a lit ground of tiles and a sea, a house,
// stickmen in several states, a line, a trail, particles, world text and a UI bar.
namespace game {

void BuildDemoScene();

}  // namespace game
