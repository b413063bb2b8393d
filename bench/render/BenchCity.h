#pragma once

// A stand-in for a ride's look, made in code for the render benchmark: a four-lane road with markings,
// kerbs and barriers, blocks of buildings with windows, street lights that light and glow, trees, traffic
// and a bike that the camera follows. Its size is what a ride shows at once.

namespace ls {
class Engine;
}

namespace ls::bench {

void BuildCity(Engine& engine);

}  // namespace ls::bench
