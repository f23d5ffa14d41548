#include "engine/scene/json_reader.h"

#include <cstdio>
#include <cstring>

namespace engine {

namespace {

using nlohmann::json;

// Builds the tree as nlohmann's own DOM parser does, and keeps the path of open containers
// so that a fault can be named. Pointers to open containers stay valid: a container's parent
// gains no element while the container is open.
class Builder : public nlohmann::json_sax<json> {
public:
    Builder(json& root, std::size_t maxDepth, JsonFault& fault) : root_(root), maxDepth_(maxDepth), fault_(fault) {}

    bool null() override { return put(json(nullptr)); }
    bool boolean(bool v) override { return put(json(v)); }
    bool number_integer(number_integer_t v) override { return put(json(v)); }
    bool number_unsigned(number_unsigned_t v) override { return put(json(v)); }
    bool number_float(number_float_t v, const string_t&) override { return put(json(v)); }
    bool string(string_t& v) override {
        if (!frames_.empty() && !frames_.back().isArray) {
            JsonFrame& f = frames_.back();
            if (f.key == "name") f.name = v;
            if (f.key == "type") f.type = v;
        }
        return put(json(std::move(v)));
    }
    bool binary(binary_t& v) override { return put(json::binary(std::move(v))); }

    bool start_object(std::size_t) override { return open(json::object(), false); }
    bool key(string_t& k) override {
        frames_.back().key = k;
        key_ = std::move(k);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(json::array(), true); }
    bool end_array() override { return close(); }

    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& ex) override {
        // 406 is the library's "number overflow", the one out-of-range error a parse raises;
        // it is reported after the number, so step back to where the number starts.
        const bool range = ex.id == 406;
        fault_.kind = range ? JsonFault::Kind::NumberRange : JsonFault::Kind::Syntax;
        const std::size_t back = range ? token.size() : 1;
        fault_.byte = position >= back ? position - back : 0;
        fault_.detail = ex.what();
        keepFrames();
        return false;
    }

private:
    // Places a value where the parser is: the root, the next array element, or the current key.
    json* place(json&& v) {
        if (stack_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        json& parent = *stack_.back();
        if (parent.is_array()) {
            parent.push_back(std::move(v));
            ++frames_.back().index;
            return &parent.back();
        }
        json& slot = parent[key_];
        slot = std::move(v);
        return &slot;
    }

    bool put(json&& v) {
        place(std::move(v));
        return true;
    }

    // The open containers at a fault. An array's index counts the elements placed so far: for
    // an outer array the element being read is the last one placed, for the innermost one it
    // is the next.
    void keepFrames() {
        fault_.frames = frames_;
        for (std::size_t i = 0; i + 1 < fault_.frames.size(); ++i) {
            if (fault_.frames[i].isArray && fault_.frames[i].index > 0) --fault_.frames[i].index;
        }
    }

    bool open(json&& container, bool isArray) {
        if (stack_.size() >= maxDepth_) {
            tooDeep_ = true;
            keepFrames();
            return false;
        }
        stack_.push_back(place(std::move(container)));
        JsonFrame f;
        f.isArray = isArray;
        frames_.push_back(std::move(f));
        return true;
    }

    bool close() {
        stack_.pop_back();
        frames_.pop_back();
        return true;
    }

public:
    bool tooDeep_ = false;

private:
    json& root_;
    std::size_t maxDepth_;
    JsonFault& fault_;
    std::vector<json*> stack_;
    std::vector<JsonFrame> frames_;
    std::string key_;
};

// Where the text first opens a container deeper than `maxDepth`: the parser stopped there
// through the builder, which cannot see the position.
std::size_t firstTooDeep(std::string_view text, std::size_t maxDepth) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return text.size();
}

}  // namespace

bool readJson(std::string_view text, std::size_t maxDepth, json& out, JsonFault& fault) {
    out = nullptr;
    fault = JsonFault{};
    // The library reads a NUL as the end of input and would ignore whatever follows it.
    if (const void* nul = std::memchr(text.data(), '\0', text.size())) {
        fault.kind = JsonFault::Kind::NulByte;
        fault.byte = static_cast<std::size_t>(static_cast<const char*>(nul) - text.data());
        return false;
    }
    json root;
    Builder builder(root, maxDepth, fault);
    bool ok = false;
    try {
        ok = json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const json::exception& e) {
        // sax_parse reports through parse_error; this only guards the library's own checks.
        fault.kind = JsonFault::Kind::Syntax;
        fault.detail = e.what();
        ok = false;
    }
    if (builder.tooDeep_) {
        // The parser stopped on the opening bracket that went one level too deep.
        fault.kind = JsonFault::Kind::TooDeep;
        fault.byte = firstTooDeep(text, maxDepth);
        fault.detail.clear();
        ok = false;
    }
    if (!ok) return false;
    out = std::move(root);
    return true;
}

std::string oneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (u < 0x20 || u == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\u%04x", u);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

std::string JsonFault::lineAndColumn(std::string_view text) const {
    std::size_t line = 1, col = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

std::string JsonFault::what() const {
    switch (kind) {
        case Kind::Syntax: return "JSON syntax error";
        case Kind::NumberRange: return "number out of range";
        case Kind::TooDeep: return "nested too deeply";
        case Kind::NulByte: return "NUL byte";
    }
    return "JSON error";
}

std::string JsonFault::keyPath() const {
    std::string out;
    for (const JsonFrame& f : frames) {
        if (f.isArray) {
            out += "[" + std::to_string(f.index) + "]";
        } else if (!f.key.empty()) {
            if (!out.empty()) out += ".";
            out += f.key;
        }
    }
    return out;
}

}  // namespace engine
