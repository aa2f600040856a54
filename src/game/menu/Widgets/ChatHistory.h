#pragma once

// The chat lines of the whole program, oldest first; every Chat item draws
// the newest of them.
constexpr int kChatLines = 16;
constexpr int kChatLineChars = 79;

struct ChatLine {
  char text[kChatLineChars + 1];
  unsigned colour;
};

// Appends a line (cut to 79 characters), dropping the oldest.
void AddScorerChatMsg(const char* text, unsigned colour);
const ChatLine& ChatHistoryLine(int index);
// World time of the last change to the history.
float& ChatReferenceTime();
