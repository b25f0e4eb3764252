// Rich text as the extended text box keeps it, and our own small reader and writer of the rich text format for
// the part of it that the box's properties use: fonts, colours, bold, italic, underline, strike-through, sizes,
// paragraph alignment and indents, protected text. Characters outside ASCII are written as CP932 \'hh escapes
// (and \uN where CP932 has no code); the reader takes both. Toolkit-free.
#pragma once

#include <string>
#include <vector>

#include "gui/core/colour.h"
#include "lang/text/text.h"

namespace rvk::gui {

struct RichRun {
  Text text;
  Text font;           // empty: the document's default
  double size = 0;     // points; 0: the default
  bool bold = false, italic = false, underline = false, strikeOut = false, protect = false;
  bool hasColour = false;
  ColourValue colour = 0;

  bool SameLook(const RichRun& other) const {
    return font == other.font && size == other.size && bold == other.bold && italic == other.italic &&
           underline == other.underline && strikeOut == other.strikeOut && protect == other.protect &&
           hasColour == other.hasColour && colour == other.colour;
  }
};

struct RichParagraph {
  int alignment = 0;  // 0 left, 1 right, 2 centre
  int leftIndent = 0, rightIndent = 0, firstIndent = 0;  // twips
  std::vector<RichRun> runs;
};

struct RichDocument {
  std::vector<RichParagraph> paragraphs;
};

// Reads rich text; text that is not rich text (no {\rtf) becomes plain paragraphs, one per line. Unknown
// control words and groups are skipped; a document cut short keeps what was read. Never fails.
RichDocument ReadRtf(TextView rtf);
// Writes a document that ReadRtf reads back to the same document.
Text WriteRtf(const RichDocument& document);
// The paragraphs' text joined by CR LF.
Text PlainText(const RichDocument& document);

}  // namespace rvk::gui
