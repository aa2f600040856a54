/*
 * Builds the whole RTF text in memory from the terminal's recorded runs, then writes it in one go.
 * A first pass over the runs collects the distinct colours for the table, and a second one writes
 * each run with its colour's number.
 */
#include "game/main/ConsoleOutputFile.h"

#include "platform/Paths.h"
#include "platform/Terminal.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The text of a run in RTF: line ends become paragraphs, the control
// characters of RTF are escaped and other bytes are written as Windows-1252
// codes.
void AppendText(std::string& out, const std::string& text) {
  // The unsigned type matters: as signed values, bytes from 0x80 up would be negative and be
  // dropped as control characters.
  for (unsigned char c : text) {
    if (c == '\n') {
      out += "\\par\n";
    } else if (c == '\\' || c == '{' || c == '}') {
      out += '\\';
      out += char(c);
    } else if (c == '\t') {
      out += "\\tab ";
    } else if (c < 0x20) {
      continue;
    } else if (c >= 0x80) {
      char code[8];
      std::snprintf(code, sizeof code, "\\'%02x", c);
      out += code;
    } else {
      out += char(c);
    }
  }
}

}  // namespace

bool SaveConsoleOutput(const char* path) {
  const std::deque<TerminalRun>& runs = TerminalRecord();
  std::vector<unsigned> colours;
  for (const TerminalRun& run : runs)
    if (std::find(colours.begin(), colours.end(), run.colorref) == colours.end()) colours.push_back(run.colorref);
  std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fmodern Terminal;}}\n{\\colortbl ;";
  for (unsigned c : colours) {
    char entry[64];
    // The low byte is red: 0x0000FF gives red 255, green 0, blue 0.
    std::snprintf(entry, sizeof entry, "\\red%u\\green%u\\blue%u;", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    rtf += entry;
  }
  rtf += "}\n\\f0\\fs18 ";
  for (const TerminalRun& run : runs) {
    // The table opens with an empty entry, number 0, so the first collected colour is number 1.
    size_t index = size_t(std::find(colours.begin(), colours.end(), run.colorref) - colours.begin()) + 1;
    rtf += "\\cf" + std::to_string(index) + " ";
    AppendText(rtf, run.text);
  }
  rtf += "}\n";
  AtomicFileWriter writer(path, "wb");
  // A short write returns before Commit.
  if (!writer.File() || std::fwrite(rtf.data(), 1, rtf.size(), writer.File()) != rtf.size()) return false;
  return writer.Commit();
}
