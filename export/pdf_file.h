#pragma once
// The PDF of a text written to a file, whole or not at all.

#include <QString>
#include <string_view>
#include <vector>

#include "export/page_layout.h"

namespace cuivrelle {

// Builds the PDF of the text and puts it at the path through the file helper (files/atomic_file.h):
// a temporary file beside the target, every write, flush and sync checked, renamed over it once
// complete. An existing file keeps its permissions, and a symbolic link stays a link while the file
// it points to is replaced. On any failure (a full disk included) the existing file is left byte
// for byte as it was, no temporary file remains, and a PdfError tells why in French. Temporary
// files of earlier interrupted exports in that folder are removed first.
void write_basic_pdf(const QString& path, std::string_view text);

// The same for pages laid out elsewhere (at least one).
void write_pdf_pages(const QString& path, const std::vector<LaidOutPage>& pages);

}  // namespace cuivrelle
