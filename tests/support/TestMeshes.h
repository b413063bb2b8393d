#pragma once

// Meshes for tests, registered with the mesh library under names of their own:
//   {"generator": "TestSlab", "min": [x, y, z], "max": [x, y, z]}  an empty box, enough for bounds
//                                                              (registered at start, fixtures name it)
//   {"generator": "RenderTestBox", "size": [x, y, z]}        a box around the origin, faces facing out
//   {"generator": "RenderTestPlane", "size": [x, z], "cells": n}  a flat floor facing up, n × n cells

#include "platform/render/Mesh.h"

namespace ls::test {

/// Registers the drawing tests' meshes (once; later calls do nothing).
void RegisterTestMeshes();

}  // namespace ls::test
