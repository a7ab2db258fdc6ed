#pragma once

#include "models/record_list.h"

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

namespace quorvane {

// The backend's JSON envelope: {"success": true, "data": {...}}.
class Envelope final
{
public:
    // Nesting deeper than this is no answer the backend gives; refusing it
    // keeps hostile bodies from exhausting the stack in later processing.
    static constexpr int maxDepth = 256;
    // A backend message longer than this is cut (with "…"): a megabyte of
    // text in a label freezes the window while it is laid out.
    static constexpr qsizetype maxMessageLength = 300;

    // The decoded top-level object. Throws DecodeError when the body is not
    // JSON (including invalid UTF-8, truncation, numbers out of range), is
    // nested too deeply, or its top level is not an object.
    // With a `sink`, the lists it asks for are handed to it while parsing
    // and left empty in the returned tree.
    static nlohmann::json decode(const QByteArray &body, ListSink *sink = nullptr);

    // Success only when `success` is the literal true (not 1, not "true").
    static bool succeeded(const nlohmann::json &envelope);
    // `data` when it is an object, else an empty object (moved out of the envelope).
    static nlohmann::json takeData(nlohmann::json &&envelope);
    // The text form of `data.message` when `data` is an object that has one,
    // else the fallback; capped by messageText.
    static QString failureText(const nlohmann::json &envelope, const QString &fallback);
    // The text form of a message value, at most maxMessageLength characters:
    // a longer one is cut at a character boundary and ends with "…".
    static QString messageText(const nlohmann::json &message);
    static QString capMessage(const QString &text);
};

} // namespace quorvane
