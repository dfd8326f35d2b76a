#pragma once
// What decoding a scene or template file needs: where we are (file and JSON
// pointer) for error messages, the ids of the file, and the template library.

#include <exception>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/JsonReader.h"

namespace tk {
class SceneObject;
class Template;
}

namespace tk::scene {

struct ObjectDesc;
class TemplateLibrary;

class DecodeContext {
public:
    DecodeContext(std::string file, std::vector<std::string>& errors, TemplateLibrary* templates)
        : file_(std::move(file)), errors_(&errors), templates_(templates) { }

    void Error(const std::string& what) const { errors_->push_back(file_ + ": " + (pointer_.empty() ? "/" : pointer_) + ": " + what); }
    void ErrorAt(const std::string& pointer, const std::string& what) const { errors_->push_back(file_ + ": " + pointer + ": " + what); }

    // Scoped descent into a key or index of the JSON document.
    class Scope {
    public:
        Scope(DecodeContext& ctx, const std::string& key) : ctx_(ctx), length_(ctx.pointer_.size()) { ctx.pointer_ += "/" + JsonPointerStep(key); }
        Scope(DecodeContext& ctx, size_t index) : ctx_(ctx), length_(ctx.pointer_.size()) { ctx.pointer_ += "/" + std::to_string(index); }
        ~Scope()
        {
            // An exception leaving a scope records where decoding stopped.
            if (std::uncaught_exceptions() > exceptions_ && ctx_.failedAt_.empty())
                ctx_.failedAt_ = ctx_.pointer_;
            ctx_.pointer_.resize(length_);
        }
    private:
        DecodeContext& ctx_;
        size_t length_;
        int exceptions_ = std::uncaught_exceptions();
    };

    // Runs a decoding step; an exception it throws becomes an error at the
    // pointer where it was thrown.
    template<typename F>
    void Guard(F&& step)
    {
        try {
            step();
        } catch (const std::exception& e) {
            ErrorAt(failedAt_.empty() ? (pointer_.empty() ? "/" : pointer_) : failedAt_, std::string("cannot be read: ") + e.what());
            failedAt_.clear();
        }
    }

    const std::string& file() const { return file_; }
    const std::string& pointer() const { return pointer_; }
    TemplateLibrary* templates() const { return templates_; }
    std::vector<std::string>& errors() const { return *errors_; }

    // Objects of this file by id.
    std::unordered_map<std::string, const ObjectDesc*> ids;
    // Templates this file names, in the order named.
    std::vector<const Template*> namedTemplates;

private:
    std::string file_;
    std::string pointer_;
    std::string failedAt_;
    std::vector<std::string>* errors_;
    TemplateLibrary* templates_;
};

// What applying decoded values needs: the objects made for this file's
// descriptions, by description index.
struct ApplyContext {
    const std::vector<SceneObject*>* objects = nullptr;
};

} // namespace tk::scene
