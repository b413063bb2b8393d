#pragma once

#include <memory>

#include "platform/render/GlProgram.h"
#include "platform/render/Mesh.h"
#include "platform/render/Shaders.h"

namespace ls {

/// The renderer's shader programs and their uniforms' locations. Surface programs are compiled on
/// first use, so a scene that never shows a kind of surface never pays for its program. Made and used
/// with the GL context current.
class RenderPrograms {
  public:
    struct Surface {
        std::unique_ptr<GlProgram> program;
        int model, normal, textureScale, color, emission, shine, sunLit, texture, lightPosition, lightColor,
            lightDirection, lightMapPlacement, projMatrix, objectScale, reflectionStrength;
        int lights = 0;  // how many near lights it takes
    };

    RenderPrograms();
    /// The surface program of this variant: its lighting, with or without a picture, for this many near
    /// lights, and for a lit one, in the sun's shadow or not and with a light map or not.
    const Surface& Get(const shaders::SurfaceVariant& variant);

    GlProgram sky;
    int skyTop, skyHorizon, skyGround, skyExponent, skySunDisc;
    GlProgram present;

  private:
    Surface surfaces_[3 * std::size(shaders::kLightCounts) * 2 * 2 * 2 * 2 * 2];
};

/// A unit sphere for the sky, its rings close together around the horizon where the sky's colours
/// change fastest.
Mesh SkyDome();

}  // namespace ls
