#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace quorvane::sandbox {

// What an action handler answers: the envelope's data, or a refusal message.
struct ActionResult
{
    bool ok = true;
    nlohmann::json data = nlohmann::json::object();
    std::string message;
    int status = 200;

    static ActionResult success(nlohmann::json data = nlohmann::json::object());
    static ActionResult refuse(std::string message, int status = 200);
};

} // namespace quorvane::sandbox
