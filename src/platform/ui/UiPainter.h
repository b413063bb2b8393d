#pragma once

#include <memory>

namespace ls {

class Engine;

/// Draws what the UI holds with OpenGL 3.3 core (shaders in the GLSL ES 3.0 subset): every shown canvas
/// of an engine over the frame, and the labels that stand in the world. All of it comes from one atlas
/// in a few draw calls per canvas (what is opaque unblended, then plain colour, pictures and text);
/// triangles are rebuilt and uploaded only when something on a canvas changed. It expects a current context,
/// and restores the GL state it changes.
class UiPainter {
  public:
    UiPainter();
    /// Frees its GL objects: destroy it while its context is still current.
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    /// Draws the canvases of `engine`, lowest sorting order first, over a target of `widthPx` by
    /// `heightPx` pixels (the window's drawable size).
    void PaintScreen(Engine& engine, int widthPx, int heightPx);
    /// Draws the labels in the world of `engine` through the camera's view-projection matrix
    /// (16 floats, column-major as Mat4 keeps them), depth-tested against the frame but not writing depth.
    void PaintWorld(Engine& engine, const float* viewProj16, int widthPx, int heightPx);

    /// What the last PaintScreen did, for tests and benchmarks.
    struct Stats {
        int drawCalls = 0;
        int vertices = 0;
        int solidVertices = 0;  // of those, drawn without blending
        int flatVertices = 0;   // drawn in plain colour, with no sampling
        bool uploaded = false;  // the triangles changed and went to the GPU
    };
    const Stats& lastScreen() const { return lastScreen_; }
    /// False once the shaders failed to build (said once in the log); nothing is drawn then.
    bool usable() const;

    /// The painter's stages: GLSL ES 3.0 bodies, the version line goes in front. The first fragment
    /// stage draws anything, the others only pictures (translucent; opaque; white).
    static const char* const kVertexShader;
    static const char* const kFragmentShader;
    static const char* const kPictureFragmentShader;
    static const char* const kSolidFragmentShader;
    static const char* const kFlatFragmentShader;

  private:
    struct Gl;
    std::unique_ptr<Gl> gl_;
    Stats lastScreen_;
};

}  // namespace ls
