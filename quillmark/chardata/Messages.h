#pragma once
// What the data path asks the window to show. The window maps these onto its own boxes.

#include <string>

enum class TMsgIcon { Error, Warning };
enum class TMsgButtons { Ok, CancelIgnore };
// Closing a box without pressing a button answers Cancel.
enum class TMsgAnswer { Cancel, Ignore };

struct TMessage {
  TMsgIcon Icon = TMsgIcon::Error;
  TMsgButtons Buttons = TMsgButtons::Ok;
  std::string Text;  // Windows-1252 bytes; "\r\n" and "\r" are line breaks
  friend bool operator==(const TMessage&, const TMessage&) = default;
};
