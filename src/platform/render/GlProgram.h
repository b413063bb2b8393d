#pragma once

#include <string>
#include <string_view>

namespace ls {

/// Which GLSL a program is compiled as.
enum class GlslDialect { Desktop330, Es300 };

/// A linked GL shader program. Made while a GL context is current; throws std::runtime_error with the
/// compiler's log when the sources do not compile or link.
class GlProgram {
  public:
    GlProgram() = default;
    /// A renderer's program: each stage is compiled from the version line, `defines`, the shared frame
    /// block (bound to binding point 0), `prelude` (code both stages share) and its own body.
    GlProgram(std::string_view defines, std::string_view prelude, const char* vertex, const char* fragment,
              GlslDialect dialect = GlslDialect::Desktop330);
    /// A program from the two stages' complete sources, each with its version line.
    GlProgram(const std::string& vertexSource, const std::string& fragmentSource);
    ~GlProgram();
    GlProgram(GlProgram&& other) noexcept;
    GlProgram& operator=(GlProgram&& other) noexcept;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    unsigned id() const { return id_; }
    /// The location of a uniform, −1 when the program has none by that name (or did not keep it).
    int Uniform(const char* name) const;

  private:
    unsigned id_ = 0;
};

/// The version line a stage's source starts with.
const char* VersionLine(GlslDialect dialect);
/// The full source text of one stage of a renderer's program as compiled.
std::string ShaderSource(GlslDialect dialect, std::string_view defines, std::string_view prelude,
                         const char* body);

}  // namespace ls
