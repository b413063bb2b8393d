#pragma once

namespace ls {

class Engine;

/// A part of the platform that plugs into the frame loop from outside the engine's core: the renderer,
/// the audio output, the input pump, pollers of the network. The engine is handed its services when it
/// is set up and calls them in the order they were given.
class EngineService {
  public:
    virtual ~EngineService() = default;

    /// Once, when the engine is made, before any scene is loaded.
    virtual void Attach(Engine& engine) {}
    /// At the start of each frame, before the input state is taken: pump events, feed input.
    virtual void BeginFrame(Engine& engine) {}
    /// At the drawing point of each frame, after the late steps.
    virtual void Draw(Engine& engine) {}
    /// At the very end of each frame, after removals and scene loads.
    virtual void EndFrame(Engine& engine) {}
    /// Once, before the engine's objects are removed.
    virtual void Detach(Engine& engine) {}
};

}  // namespace ls
