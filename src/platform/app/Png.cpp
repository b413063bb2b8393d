#include "platform/app/Png.h"

#include <stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace ls {

namespace {
struct Sink {
    std::FILE* file;
    bool failed = false;
};
void Append(void* context, void* data, int size) {
    auto* sink = static_cast<Sink*>(context);
    if (std::fwrite(data, 1, static_cast<std::size_t>(size), sink->file) != static_cast<std::size_t>(size))
        sink->failed = true;
}
}  // namespace

std::string WritePng(const std::filesystem::path& file, int width, int height, const uint8_t* rgba) {
    if (width <= 0 || height <= 0 || !rgba) return "there is no picture to write";
    Sink sink{std::fopen(file.c_str(), "wb")};
    if (!sink.file) return std::strerror(errno);
    const int encoded = stbi_write_png_to_func(Append, &sink, width, height, 4, rgba, width * 4);
    const bool closed = std::fclose(sink.file) == 0;
    if (!encoded) return "the picture could not be encoded";
    if (sink.failed || !closed) return "the disk refused part of the file";
    return {};
}

}  // namespace ls
