#pragma once

#include <string>

namespace ls {

/// The content file's text (JSON with // and /* */ comments) in the one form the project keeps: whatever
/// fits on one line within the width is written on one line (a vector, a short component), the rest one
/// member to a line; comments stay where they stand, numbers and strings keep their text. Throws
/// std::runtime_error, naming the line, for text that is not such a file; the content never changes.
std::string FormatContent(const std::string& text);

}  // namespace ls
