// Draws the game's icon, dist/lanesprinter.svg, as PNG files of the sizes a desktop asks for, so the
// package ships pictures made from the one drawing in the repository.
//
//   lanesprinter_make_icon ICON.svg OUTPUT_DIR SIZE...   writes OUTPUT_DIR/SIZExSIZE/lanesprinter.png
//
// It reads the few parts of SVG the drawing uses: <rect> (with rx), <circle>, <path> of M, L and Z,
// groups with fill, translate() and a clip-path, solid colours and vertical linear gradients. Anything
// else is refused with the element's name, so a change to the drawing cannot be dropped silently.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/app/Png.h"

namespace {

// Channels run from 0 to 1 and are mixed just as the file writes them, with no conversion to
// linear light.
struct Colour {
    float r = 0, g = 0, b = 0;
};

struct Stop {
    float offset = 0;
    Colour colour;
};

// y1 and y2 are fractions of the painted shape's height, not drawing units, so one gradient can
// serve shapes of different sizes.
struct Gradient {
    float y1 = 0, y2 = 1;
    std::vector<Stop> stops;
};

struct Point {
    float x = 0, y = 0;
};

// Positions are in the drawing's own units with the translations of the surrounding groups already
// added, so nothing later needs to know about groups.
struct Shape {
    enum class Kind { Rect, Circle, Polygon } kind = Kind::Rect;
    float x = 0, y = 0, w = 0, h = 0, rx = 0;  // a rect; a circle's centre is (x, y), its radius rx
    std::vector<Point> points;                 // a polygon
    std::string fill;
    std::string clip;  // the id of the clip path around it, if any

    // the shape's box, against which a gradient's 0..1 runs
    void Bounds(float& top, float& bottom) const {
        if (kind == Kind::Polygon) {
            top = bottom = points.empty() ? 0 : points[0].y;
            for (const Point& p : points) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
        } else if (kind == Kind::Circle) {
            top = y - rx, bottom = y + rx;
        } else {
            top = y, bottom = y + h;
        }
    }

    bool Contains(float px, float py) const {
        switch (kind) {
            case Kind::Circle:
                return (px - x) * (px - x) + (py - y) * (py - y) <= rx * rx;
            case Kind::Rect: {
                if (px < x || py < y || px > x + w || py > y + h) return false;
                // A radius above half a side is cut to that half: a 10 by 4 rect with rx 5 gets 2.
                // This also keeps the lower limit of each clamp below from passing the upper one,
                // which std::clamp does not allow.
                const float r = std::min({rx, w / 2, h / 2});
                // The nearest point of the rect shrunk by r on each side. For a 20 by 10 rect at
                // 0,0 with r 4, the point (1, 1) is measured from (4, 4): 9 + 9 is over 16, so it
                // lies outside the round corner. The point (10, 1) is measured from (10, 4), and 9
                // is within 16. With r 0 the distance is 0 and the box test above decides alone.
                const float cx = std::clamp(px, x + r, x + w - r), cy = std::clamp(py, y + r, y + h - r);
                return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r;
            }
            case Kind::Polygon: {
                // the non-zero winding rule, SVG's default
                int winding = 0;
                // The modulo joins the last point to the first, so a path is closed whether or not
                // it ends in Z.
                for (std::size_t i = 0; i < points.size(); ++i) {
                    const Point a = points[i], b = points[(i + 1) % points.size()];
                    // The sign tells on which side of the edge the point lies, so the crossings
                    // counted are those to its right. For an edge from (4, 0) to (4, 10), the
                    // point (1, 5) gives 30 and counts, while (6, 5) gives -20 and does not.
                    const float side = (b.x - a.x) * (py - a.y) - (px - a.x) * (b.y - a.y);
                    // One end of the edge is included and the other is not, so a vertex shared by
                    // two edges is not counted twice, and a level edge is not counted at all.
                    if (a.y <= py && b.y > py && side > 0) ++winding;
                    if (a.y > py && b.y <= py && side < 0) --winding;
                }
                return winding != 0;
            }
        }
        return false;
    }
};

// The shapes stand in file order, which is also the painting order: Render lets a later one cover
// an earlier one.
struct Drawing {
    float width = 0, height = 0;
    std::vector<Shape> shapes;
    std::map<std::string, Gradient> gradients;
    std::map<std::string, Shape> clips;
};

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what);
}

using Attributes = std::map<std::string, std::string>;

struct Tag {
    std::string name;  // "/g" for a closing tag
    Attributes attributes;
    bool selfClosing = false;
};

// The tags of the file in order, comments and the XML declaration left out.
std::vector<Tag> ReadTags(const std::string& text) {
    std::vector<Tag> tags;
    std::size_t at = 0;
    // Looking for the next '<' passes over the text between tags, and after a comment it goes on
    // from the comment's end.
    while ((at = text.find('<', at)) != std::string::npos) {
        if (text.compare(at, 4, "<!--") == 0) {
            at = text.find("-->", at);
            if (at == std::string::npos) Fail("a comment is not closed");
            continue;
        }
        const std::size_t end = text.find('>', at);
        if (end == std::string::npos) Fail("a tag is not closed");
        std::string body = text.substr(at + 1, end - at - 1);
        at = end + 1;
        if (body.empty() || body[0] == '?') continue;
        Tag tag;
        // The slash has to go before the name and attributes are read, or <g/> would be named
        // "g/".
        if (body.back() == '/') {
            tag.selfClosing = true;
            body.pop_back();
        }
        // A tag without attributes has no white space: i is then npos, the whole body is the name,
        // and the loop below does not run.
        std::size_t i = body.find_first_of(" \t\r\n");
        tag.name = body.substr(0, i);
        while (i != std::string::npos && i < body.size()) {
            const std::size_t nameStart = body.find_first_not_of(" \t\r\n", i);
            if (nameStart == std::string::npos) break;
            const std::size_t eq = body.find('=', nameStart);
            if (eq == std::string::npos || eq + 1 >= body.size() || body[eq + 1] != '"')
                Fail("<" + tag.name + ">: an attribute without a quoted value");
            const std::size_t close = body.find('"', eq + 2);
            if (close == std::string::npos) Fail("<" + tag.name + ">: an attribute's value is not closed");
            // In `rect x="12"` the name starts at 5, the '=' is at 6 and the closing quote at 10,
            // so the name is 1 character from 5 and the value 2 characters from 8.
            tag.attributes[body.substr(nameStart, eq - nameStart)] = body.substr(eq + 2, close - eq - 2);
            i = close + 1;
        }
        tags.push_back(std::move(tag));
    }
    return tags;
}

// A missing attribute gives the fallback, but one that does not start with a number is an error.
// std::stof stops at the first character that does not fit, so "64px" reads as 64.
float Number(const Attributes& a, const char* key, float otherwise = 0) {
    auto it = a.find(key);
    if (it == a.end()) return otherwise;
    try {
        return std::stof(it->second);
    } catch (const std::exception&) {
        Fail(std::string("attribute ") + key + "=\"" + it->second + "\" is not a number");
    }
}

// A missing attribute and an empty one look the same here, so callers that must tell them apart
// ask count() first.
std::string Text(const Attributes& a, const char* key) {
    auto it = a.find(key);
    return it == a.end() ? std::string() : it->second;
}

Colour ParseColour(const std::string& text) {
    // The length is checked before any character is looked at, which also turns away an empty
    // text.
    if (text.size() != 4 && text.size() != 7) Fail("colour '" + text + "' is not #rgb or #rrggbb");
    if (text[0] != '#') Fail("colour '" + text + "' is not #rgb or #rrggbb");
    auto digit = [&](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        Fail("colour '" + text + "' is not #rgb or #rrggbb");
    };
    std::array<int, 3> v{};
    // A short digit stands for itself twice, and h * 16 + h is h * 17. So #f80 gives 255, 136, 0,
    // the same as #ff8800.
    for (int i = 0; i < 3; ++i)
        v[i] =
            text.size() == 4 ? digit(text[1 + i]) * 17 : digit(text[1 + 2 * i]) * 16 + digit(text[2 + 2 * i]);
    return {v[0] / 255.f, v[1] / 255.f, v[2] / 255.f};
}

// "url(#name)" -> "name"
std::string UrlId(const std::string& text) {
    // Anything of another form gives an empty name, which callers take to mean a plain colour or
    // no clip. An empty text fails the first test, so back() is not called on it.
    if (text.rfind("url(#", 0) != 0 || text.back() != ')') return {};
    return text.substr(5, text.size() - 6);
}

std::vector<Point> ParsePath(const std::string& d, Point offset) {
    std::istringstream in(d);
    std::vector<Point> points;
    std::string word;
    char command = 0;
    // Skipping white space first lets trailing blanks reach the end of the stream here instead of
    // being taken for a broken point.
    while (in >> std::ws && !in.eof()) {
        const int next = in.peek();
        if (std::isalpha(next)) {
            command = static_cast<char>(in.get());
            if (command == 'Z' || command == 'z') continue;
            if (command != 'M' && command != 'L')
                Fail(std::string("path command '") + command + "' is not read");
            // The points go into one list, so a second M would be joined to the first outline by
            // an edge that is not in the drawing.
            if (command == 'M' && !points.empty()) Fail("a path of more than one part is not read");
            continue;
        }
        Point p;
        // M and L points are stored alike, and further pairs may follow without a new letter. The
        // numbers must be parted by white space: the stream does not skip a comma, so "0,0" is
        // refused.
        if (!(in >> p.x >> p.y)) Fail("path '" + d + "' is not a list of points");
        points.push_back({p.x + offset.x, p.y + offset.y});
    }
    if (points.size() < 3) Fail("path '" + d + "' has fewer than three points");
    return points;
}

Drawing ReadDrawing(const std::string& text) {
    Drawing drawing;
    struct Group {
        std::string fill, clip;
        Point offset;
    };
    // The first entry is an empty base group, so shapes outside any <g> also find a fill, clip and
    // offset at back(). The check at </g> keeps that entry from being popped.
    std::vector<Group> groups{{}};
    std::optional<std::string> gradient, clip;  // inside one of these definitions
    for (const Tag& tag : ReadTags(text)) {
        const Attributes& a = tag.attributes;
        if (tag.name == "svg") {
            drawing.width = Number(a, "width");
            drawing.height = Number(a, "height");
        } else if (tag.name == "defs" || tag.name == "/defs" || tag.name == "/svg") {
        } else if (tag.name == "linearGradient") {
            if (Number(a, "x1") != Number(a, "x2")) Fail("only vertical gradients are read");
            gradient = Text(a, "id");
            drawing.gradients[*gradient] = {Number(a, "y1", 0), Number(a, "y2", 1), {}};
        } else if (tag.name == "/linearGradient") {
            gradient.reset();
        } else if (tag.name == "stop" && gradient) {
            drawing.gradients[*gradient].stops.push_back(
                {Number(a, "offset"), ParseColour(Text(a, "stop-color"))});
        } else if (tag.name == "clipPath") {
            clip = Text(a, "id");
        } else if (tag.name == "/clipPath") {
            clip.reset();
        } else if (tag.name == "g") {
            // Starting from a copy of the outer group passes on its fill, clip and offset. A fill
            // or clip given here replaces the outer one, while translations add up.
            Group g = groups.back();
            if (a.count("fill")) g.fill = Text(a, "fill");
            if (a.count("clip-path")) g.clip = UrlId(Text(a, "clip-path"));
            if (a.count("transform")) {
                const std::string t = Text(a, "transform");
                float x = 0, y = 0;
                // Both numbers are needed with a space between them: "translate(4 5)" is read,
                // while "translate(4,5)" stops after one number and is refused.
                if (std::sscanf(t.c_str(), "translate(%f %f)", &x, &y) != 2)
                    Fail("transform '" + t + "' is not read");
                g.offset = {g.offset.x + x, g.offset.y + y};
            }
            // A self-closing group has no </g> to pop it, so pushing it would leave its settings
            // on everything that follows.
            if (!tag.selfClosing) groups.push_back(g);
        } else if (tag.name == "/g") {
            if (groups.size() < 2) Fail("</g> without <g>");
            groups.pop_back();
        } else if (tag.name == "rect" || tag.name == "circle" || tag.name == "path") {
            const Group& g = groups.back();
            Shape s;
            // With no fill on the shape or its groups this stays empty, and the colour check at
            // the end refuses the drawing.
            s.fill = a.count("fill") ? Text(a, "fill") : g.fill;
            s.clip = g.clip;
            if (tag.name == "rect") {
                s.kind = Shape::Kind::Rect;
                s.x = Number(a, "x") + g.offset.x, s.y = Number(a, "y") + g.offset.y;
                s.w = Number(a, "width"), s.h = Number(a, "height"), s.rx = Number(a, "rx");
            } else if (tag.name == "circle") {
                s.kind = Shape::Kind::Circle;
                s.x = Number(a, "cx") + g.offset.x, s.y = Number(a, "cy") + g.offset.y, s.rx = Number(a, "r");
            } else {
                s.kind = Shape::Kind::Polygon;
                s.points = ParsePath(Text(a, "d"), g.offset);
            }
            // A shape inside a clip path is a region to test against and is not painted, so its
            // fill is not checked below.
            if (clip)
                drawing.clips[*clip] = s;
            else
                drawing.shapes.push_back(std::move(s));
        } else {
            Fail("<" + tag.name + "> is not read");
        }
    }
    if (drawing.width <= 0 || drawing.height <= 0) Fail("<svg> has no width and height");
    // These checks wait until every tag is read, because a shape may name a gradient or clip path
    // defined after it. Render and Paint rely on them: their at() lookups and colour parsing meet
    // only names and colours that passed here.
    for (const Shape& s : drawing.shapes) {
        if (!s.clip.empty() && !drawing.clips.count(s.clip)) Fail("no clip path '" + s.clip + "'");
        const std::string id = UrlId(s.fill);
        if (!id.empty() && !drawing.gradients.count(id)) Fail("no gradient '" + id + "'");
        if (id.empty()) ParseColour(s.fill);
    }
    return drawing;
}

Colour Paint(const Drawing& drawing, const Shape& s, float y) {
    const std::string id = UrlId(s.fill);
    if (id.empty()) return ParseColour(s.fill);
    const Gradient& g = drawing.gradients.at(id);
    float top, bottom;
    s.Bounds(top, bottom);
    // The height within the shape's box, rescaled so that y1 is 0 and y2 is 1. A shape from 10 to
    // 50 with the default y1 and y2 gives 0.25 at y 20. A shape without height takes 0 rather than
    // dividing by it.
    const float t = bottom > top ? ((y - top) / (bottom - top) - g.y1) / (g.y2 - g.y1) : 0;
    if (g.stops.empty()) return {};
    if (t <= g.stops.front().offset) return g.stops.front().colour;
    // The first stop at or beyond t ends the span to mix, so the stops must stand in rising order.
    // Below the first stop and above the last, the colour stays that of the end stop.
    for (std::size_t i = 1; i < g.stops.size(); ++i) {
        const Stop &a = g.stops[i - 1], &b = g.stops[i];
        if (t <= b.offset) {
            const float k = b.offset > a.offset ? (t - a.offset) / (b.offset - a.offset) : 1;
            return {a.colour.r + (b.colour.r - a.colour.r) * k, a.colour.g + (b.colour.g - a.colour.g) * k,
                    a.colour.b + (b.colour.b - a.colour.b) * k};
        }
    }
    return g.stops.back().colour;
}

// Each pixel is the mean of 8x8 samples of the drawing: smooth edges at every size.
std::vector<uint8_t> Render(const Drawing& drawing, int size) {
    constexpr int kSamples = 8;
    std::vector<uint8_t> rgba(std::size_t(size) * size * 4);
    // Drawing units per pixel, taken separately for each axis: the picture is always square, so a
    // drawing that is not gets stretched to fill it.
    const float sx = drawing.width / size, sy = drawing.height / size;
    // solid colours parsed once
    std::vector<std::optional<Colour>> solid;
    // Runs parallel to the shapes. An empty entry marks a gradient, whose colour depends on the
    // height and is worked out for each sample.
    for (const Shape& s : drawing.shapes)
        solid.push_back(UrlId(s.fill).empty() ? std::optional<Colour>(ParseColour(s.fill)) : std::nullopt);
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            float r = 0, g = 0, b = 0, alpha = 0;
            for (int j = 0; j < kSamples; ++j)
                for (int i = 0; i < kSamples; ++i) {
                    // Samples sit in the middle of their cells. With a drawing 128 wide and size
                    // 64, the first sample of pixel 3 is at (3 + 0.0625) * 2 = 6.125.
                    const float x = (px + (i + 0.5f) / kSamples) * sx, y = (py + (j + 0.5f) / kSamples) * sy;
                    std::optional<Colour> c;
                    for (std::size_t k = 0; k < drawing.shapes.size(); ++k) {
                        const Shape& s = drawing.shapes[k];
                        if (!s.Contains(x, y)) continue;
                        if (!s.clip.empty() && !drawing.clips.at(s.clip).Contains(x, y)) continue;
                        // No break here: the last shape that holds the sample wins, as it lies on
                        // top. Each shape is fully opaque, so what is beneath it does not matter.
                        c = solid[k] ? *solid[k] : Paint(drawing, s, y);
                    }
                    if (!c) continue;
                    r += c->r, g += c->g, b += c->b, alpha += 1;
                }
            uint8_t* out = &rgba[(std::size_t(py) * size + px) * 4];
            // Colour is averaged over the covered samples only, and coverage goes into alpha, so
            // edges do not darken. White on 16 of the 64 samples stays 255, 255, 255 with an alpha
            // of 64. An uncovered pixel keeps its zeros and avoids a division by zero.
            if (alpha > 0) {
                out[0] = uint8_t(std::lround(255 * r / alpha));
                out[1] = uint8_t(std::lround(255 * g / alpha));
                out[2] = uint8_t(std::lround(255 * b / alpha));
            }
            out[3] = uint8_t(std::lround(255 * alpha / (kSamples * kSamples)));
        }
    return rgba;
}

}  // namespace

// Returns 2 for wrong usage, 1 when the drawing cannot be read or a picture cannot be made, and 0
// once every size is written.
int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: lanesprinter_make_icon ICON.svg OUTPUT_DIR SIZE...\n";
        return 2;
    }
    const std::filesystem::path source = argv[1], outDir = argv[2];
    std::ifstream in(source);
    if (!in) {
        std::cerr << "lanesprinter_make_icon: " << source.string() << ": cannot be read\n";
        return 1;
    }
    // The braces matter: with round brackets this line would declare a function.
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    try {
        const Drawing drawing = ReadDrawing(text);
        for (int i = 3; i < argc; ++i) {
            const int size = std::atoi(argv[i]);
            // std::atoi gives 0 for text that is no number, so the range check catches that as
            // well. Sizes are handled one by one, and pictures written before a bad size stay on
            // disk.
            if (size < 8 || size > 1024) Fail(std::string("size '") + argv[i] + "' is not 8 to 1024");
            const std::string name = std::to_string(size) + "x" + std::to_string(size);
            std::filesystem::create_directories(outDir / name);
            const std::vector<uint8_t> rgba = Render(drawing, size);
            // The result is the error's text, and an empty one means success. The folder has to be
            // created before this call.
            const std::string error =
                ls::WritePng(outDir / name / "lanesprinter.png", size, size, rgba.data());
            if (!error.empty()) Fail(error);
        }
    } catch (const std::exception& e) {
        std::cerr << "lanesprinter_make_icon: " << source.string() << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
