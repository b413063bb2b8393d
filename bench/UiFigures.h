#pragma once

namespace ls::bench {

/// Prints what the ride's display costs on the CPU: its first build (fonts, glyphs, pictures) and its
/// rebuild per frame while a ride writes its labels.
void UiFigures();

}  // namespace ls::bench
