/*
 * Rewrites JSON text that carries comments in one fixed layout, in three stages. Tokenise cuts the
 * text into tokens that keep their spelling and line, Parser builds a tree of Nodes with comments
 * hung on members and brackets, and Emit writes the tree back, joining whatever fits the width.
 * FormatContent runs the stages and then has nlohmann::json read both the old and the new text and
 * compares the results, since the stages themselves check only the grammar that the layout needs.
 * A problem at any stage leaves as an exception.
 */
#include "ContentFormat.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace ls {

namespace {

// Counted in bytes, including the comma after a value. A comment behind a member is not counted,
// and a single long string or number may run past the width because it cannot be broken.
constexpr std::size_t kWidth = 110;

struct Token {
    enum Kind { Punct, Scalar, String, Comment, End } kind;
    std::string text;
    int line;
};

std::vector<Token> Tokenise(const std::string& s) {
    std::vector<Token> out;
    int line = 1;
    std::size_t i = 0;
    auto fail = [&](const std::string& what) {
        throw std::runtime_error("line " + std::to_string(line) + ": " + what);
    };
    while (i < s.size()) {
        char c = s[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            std::size_t end = s.find('\n', i);
            if (end == std::string::npos) end = s.size();
            std::string text = s.substr(i, end - i);
            while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
                text.pop_back();
            out.push_back({Token::Comment, text, line});
            i = end;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            std::size_t end = s.find("*/", i + 2);
            if (end == std::string::npos) fail("a comment that never ends");
            std::string text = s.substr(i, end + 2 - i);
            out.push_back({Token::Comment, text, line});
            // The token is pushed first so that it keeps the line its comment starts on; the
            // breaks inside it are counted afterwards, for the tokens that follow.
            for (char k : text) line += k == '\n';
            i = end + 2;
        } else if (c == '{' || c == '}' || c == '[' || c == ']' || c == ',' || c == ':') {
            out.push_back({Token::Punct, std::string(1, c), line});
            ++i;
        } else if (c == '"') {
            std::size_t j = i + 1;
            while (j < s.size() && s[j] != '"') {
                if (s[j] == '\n') fail("a line break inside a string");
                // A backslash takes the next character with it, so in "a\"b" the inner quote does
                // not end the string. The jump can carry j past the end of the text, hence the >=
                // below.
                j += s[j] == '\\' ? 2 : 1;
            }
            if (j >= s.size()) fail("a string that never ends");
            out.push_back({Token::String, s.substr(i, j + 1 - i), line});
            i = j + 1;
        } else {
            std::size_t j = i;
            while (j < s.size() && std::string(" \t\r\n{}[],:/\"").find(s[j]) == std::string::npos) ++j;
            // A lone '/' neither starts a comment nor belongs to a scalar. It would leave j at i,
            // and the loop would never move on.
            if (j == i) fail(std::string("unexpected '") + c + "'");
            out.push_back({Token::Scalar, s.substr(i, j - i), line});
            i = j;
        }
    }
    // The parser peeks at the current token without a bounds check and relies on this one closing
    // the list.
    out.push_back({Token::End, "", line});
    return out;
}

struct Node;
struct Member {
    std::vector<std::string> before;  // comments on lines of their own before the member
    std::string key;                  // objects only, with its quotes
    std::unique_ptr<Node> value;
    std::string after;  // a comment on the member's last line, after it
};
struct Node {
    char open = 0;  // '{', '[' or 0 for a scalar
    std::string text;
    std::vector<Member> members;
    std::vector<std::string> closing;  // comments before the closing bracket
    bool HasComments() const {
        if (!closing.empty()) return true;
        for (const Member& m : members)
            if (!m.before.empty() || !m.after.empty() || m.value->HasComments()) return true;
        return false;
    }
};

class Parser {
  public:
    explicit Parser(std::vector<Token> t) : t_(std::move(t)) {}

    std::unique_ptr<Node> ParseValue() {
        const Token& tok = Next();
        auto node = std::make_unique<Node>();
        if (tok.kind == Token::Scalar || tok.kind == Token::String) {
            node->text = tok.text;
            lastLine_ = tok.line;
            return node;
        }
        if (tok.kind != Token::Punct || (tok.text != "{" && tok.text != "[")) Fail(tok, "a value");
        node->open = tok.text[0];
        const std::string close = node->open == '{' ? "}" : "]";
        lastLine_ = tok.line;
        for (;;) {
            // This runs after the comma has been taken, so in `1, // one` the comment still goes
            // to the member 1. A comment on the opening bracket's own line finds no member yet and
            // moves to the line before the first one.
            std::vector<std::string> comments = Comments(node.get());
            const Token& peek = t_[pos_];
            // The bracket is also accepted right after a comma, so [1,] passes here; the strict
            // parse in FormatContent refuses it.
            if (peek.kind == Token::Punct && peek.text == close) {
                node->closing = std::move(comments);
                lastLine_ = Next().line;
                return node;
            }
            Member m;
            m.before = std::move(comments);
            if (node->open == '{') {
                const Token& key = Next();
                if (key.kind != Token::String) Fail(key, "a quoted key");
                m.key = key.text;
                const Token& colon = Next();
                if (colon.text != ":" || colon.kind != Token::Punct) Fail(colon, "':'");
            }
            m.value = ParseValue();
            node->members.push_back(std::move(m));
            // A comment here is left for the next turn of the loop. That is how a comment behind
            // the last member, which has no comma, reaches that member.
            const Token& sep = t_[pos_];
            if (sep.kind == Token::Punct && sep.text == ",") {
                lastLine_ = Next().line;
            } else if (!(sep.kind == Token::Punct && sep.text == close) && sep.kind != Token::Comment) {
                Fail(sep, "',' or '" + close + "'");
            }
        }
    }

    /// Comments up to the next token: one on the line of the token before it goes with that member.
    std::vector<std::string> Comments(Node* owner) {
        std::vector<std::string> own;
        while (t_[pos_].kind == Token::Comment) {
            const Token& c = Next();
            // A member holds one such comment. A second one on the same line goes to the lines
            // before the next member or the closing bracket.
            if (c.line == lastLine_ && own.empty() && owner && !owner->members.empty() &&
                owner->members.back().after.empty()) {
                owner->members.back().after = c.text;
            } else {
                own.push_back(c.text);
            }
        }
        return own;
    }

    std::vector<std::string> Leading() { return Comments(nullptr); }
    bool AtEnd() const { return t_[pos_].kind == Token::End; }
    const Token& Peek() const { return t_[pos_]; }

  private:
    // Stays on the End token once it is reached, so text that breaks off early gives an error
    // about "the end" instead of a read past the list.
    const Token& Next() { return t_[pos_ < t_.size() - 1 ? pos_++ : pos_]; }
    [[noreturn]] void Fail(const Token& at, const std::string& wanted) {
        throw std::runtime_error("line " + std::to_string(at.line) + ": expected " + wanted + ", found '" +
                                 (at.kind == Token::End ? std::string("the end") : at.text) + "'");
    }
    std::vector<Token> t_;
    std::size_t pos_ = 0;
    // The line of the last scalar, bracket or comma taken, against which Comments decides whether
    // a comment stands behind a member.
    int lastLine_ = 0;
};

/// The node on one line, or "" where it holds comments.
std::string OneLine(const Node& n) {
    if (!n.open) return n.text;
    // An empty result can only mean comments: a scalar's text is never empty, and an empty object
    // still gives "{}".
    if (n.HasComments()) return "";
    std::string s(1, n.open);
    for (std::size_t i = 0; i < n.members.size(); ++i) {
        if (i) s += ", ";
        if (!n.members[i].key.empty()) s += n.members[i].key + ": ";
        s += OneLine(*n.members[i].value);
    }
    return s + (n.open == '{' ? '}' : ']');
}

bool AllScalars(const Node& n) {
    for (const Member& m : n.members)
        if (m.value->open) return false;
    return true;
}

void Emit(const Node& n, std::size_t indent, std::size_t used, const std::string& suffix, std::string& out);

void EmitComments(const std::vector<std::string>& comments, std::size_t indent, std::string& out) {
    for (const std::string& c : comments) out += std::string(indent, ' ') + c + "\n";
}

// The caller has already written `used` columns of the current line and ends that line itself. The
// suffix is the comma, passed down so that it lands before a comment behind the member.
void Emit(const Node& n, std::size_t indent, std::size_t used, const std::string& suffix, std::string& out) {
    const std::string one = OneLine(n);
    // A scalar leaves here at any length, so the code below sees only brackets. With 10 columns
    // used and a comma, 99 characters make exactly 110 and stay on one line, while 100 are broken
    // up.
    if (!one.empty() && (used + one.size() + suffix.size() <= kWidth || !n.open)) {
        out += one + suffix;
        return;
    }
    const char close = n.open == '{' ? '}' : ']';
    const std::string pad(indent + 2, ' ');
    out += n.open;
    out += "\n";
    if (n.open == '[' && AllScalars(n) && !n.HasComments()) {
        // a long list of numbers or names: as many to a line as fit
        std::string line = pad;
        for (std::size_t i = 0; i < n.members.size(); ++i) {
            std::string item = n.members[i].value->text + (i + 1 < n.members.size() ? "," : "");
            // The first item of a line goes on whatever its length; without that test, an item
            // wider than the limit would put out a blank line first.
            if (line.size() > pad.size() && line.size() + 1 + item.size() > kWidth) {
                out += line + "\n";
                line = pad;
            }
            line += (line.size() > pad.size() ? " " : "") + item;
        }
        out += line + "\n";
    } else {
        for (std::size_t i = 0; i < n.members.size(); ++i) {
            const Member& m = n.members[i];
            EmitComments(m.before, indent + 2, out);
            out += pad;
            std::string key = m.key.empty() ? "" : m.key + ": ";
            out += key;
            std::string comma = i + 1 < n.members.size() ? "," : "";
            Emit(*m.value, indent + 2, pad.size() + key.size(), comma, out);
            if (!m.after.empty()) out += " " + m.after;
            // The break must follow at once, or a // comment would swallow the next member.
            out += "\n";
        }
        EmitComments(n.closing, indent + 2, out);
    }
    out += std::string(indent, ' ') + close + suffix;
}

}  // namespace

std::string FormatContent(const std::string& text) {
    Parser p(Tokenise(text));
    std::string out;
    EmitComments(p.Leading(), 0, out);
    std::unique_ptr<Node> root = p.ParseValue();
    Emit(*root, 0, 0, "", out);
    out += "\n";
    std::vector<std::string> trailing = p.Leading();
    EmitComments(trailing, 0, out);
    if (!p.AtEnd())
        throw std::runtime_error("line " + std::to_string(p.Peek().line) + ": more after the end");
    // the form may change, the content never
    auto parse = [](const std::string& s) { return nlohmann::json::parse(s, nullptr, true, true); };
    // Parsing the input again also refuses what Tokenise let through, such as a bare word that is
    // no JSON value. Only values are compared, so a lost comment or a changed order of keys would
    // not show here.
    if (parse(out) != parse(text)) throw std::runtime_error("formatting would change the content");
    return out;
}

}  // namespace ls
