#pragma once

#include <functional>
#include <string>

#include "SearchRec.h"

class QObject;

// Handlers of a search; an unset one is simply not called. FoundPath is the folder in which the
// entry was listed, always ending with "/" ("./" for a start path without any "/"). Paths are raw
// bytes, as the file system gives them.
using TNotifyEvent = std::function<void(QObject* Sender)>;
using TMatchEvent = std::function<void(const std::string& FoundPath, const TSearchRec& SR)>;
using TChangeDirEvent = std::function<void(const std::string& NewPath)>;
// An error raised by a handler while a worker thread searches StartPath; called on the main
// thread after that worker has stopped.
using TThreadErrorEvent =
    std::function<void(const std::string& StartPath, const std::string& Message)>;
