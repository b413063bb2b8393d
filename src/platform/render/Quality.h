#pragma once

namespace ls {

/// One graphics quality level: how much the renderer draws and how finely.
struct QualityLevel {
    const char* name = "";
    /// The 3D picture is drawn at this fraction of the window's size and stretched to fill it; the
    /// UI is always drawn at full size.
    float resolutionScale = 1;
    /// Multisample antialiasing samples; 0 for none. An antialiased picture is drawn at full size.
    int msaa = 0;
    /// The sun casts shadows.
    bool shadows = false;
    /// Nothing farther from the camera is drawn, in metres (fog may end sooner).
    float drawDistance = 500;
    /// Point and spot lights per drawn object, nearest first; the sun always lights.
    int pixelLightCount = 2;
    /// Lighting is worked out at the vertices and blended across (cheap, but a light's pool on a large
    /// face is lost), rather than at every pixel with the sun's highlight.
    bool vertexLighting = false;
    /// Pictures blend between their mipmap levels (trilinear) rather than taking the nearest level.
    bool trilinearFiltering = false;
    /// With shadows: the shadow map's width and height in texels, and how far from the camera shadows
    /// reach, in metres (they fade out towards there).
    int shadowMapSize = 2048;
    float shadowDistance = 70;
    /// Reflecting surfaces (a wet road) mirror the scene in real time: one more view of the scene per
    /// surface and camera, into a square picture at most this many pixels wide.
    bool reflections = false;
    int reflectionTextureSize = 256;
    /// A picture drawn smaller is stretched by giving each screen pixel its nearest picture pixel,
    /// rather than a blend of the four around it: edges a little crisper and steppier, and much less
    /// work a frame for a software renderer.
    bool sharpStretch = false;
};

constexpr int kQualityLevelCount = 6;

/// The table of levels 0 (fastest) to 5 (finest); a level outside it reads as the nearest one.
const QualityLevel& QualityLevelAt(int level);

/// The graphics quality in effect, one for the whole game like the display it serves. The game sets
/// the level from the stored "Quality" at start and from the settings panel; the renderer reads the
/// values every frame.
class QualitySettings {
  public:
    static bool IsLevel(int level) { return level >= 0 && level < kQualityLevelCount; }
    static int level();
    /// Switches to `level` (clamped to the table). Without `applyExpensiveChanges` the costly parts
    /// (antialiasing, resolution scale and the reflections' picture size, which remake render buffers)
    /// stay as they are.
    static void SetLevel(int level, bool applyExpensiveChanges = true);
    /// The values in effect: the level's, with any change made below.
    static const QualityLevel& current();
    /// A mirror's camera renders with no pixel lights and then puts the count back.
    static void SetPixelLightCount(int count);
    /// Switches reflections alone, until the next level is set (the render benchmark weighs their cost).
    static void SetReflections(bool on);
};

}  // namespace ls
