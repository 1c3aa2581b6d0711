#ifndef ARMORPEN_TESTS_REPORT_PDF_INSPECTION_H
#define ARMORPEN_TESTS_REPORT_PDF_INSPECTION_H

// Looking into a PDF from outside, as a reader would: the words and their
// boxes through `pdftotext -bbox`, the ink through `pdftoppm`.

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace armorpen::test_support {

// A directory of its own for one test, removed afterwards.
class ScratchDir {
 public:
  ScratchDir() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("armorpen-pdf-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Standard output of a shell command; empty if it could not run.
inline std::string commandOutput(const std::string& command, int* status = nullptr) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  std::size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
  const int result = ::pclose(pipe);
  if (status != nullptr) *status = result;
  return output;
}

struct Word {
  std::string text;
  double xMin, yMin, xMax, yMax;
};

struct TextLine {
  std::vector<Word> words;
  double yMin() const { return words.front().yMin; }
  double yMax() const { return words.front().yMax; }
  double xMax() const { return words.back().xMax; }
};

struct PdfTextPage {
  double width = 0, height = 0;
  std::vector<TextLine> lines;  // top to bottom
};

inline std::string unescapeXml(std::string text) {
  const std::pair<std::string, std::string> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&#39;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, character] : entities) {
    for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
      text.replace(at, entity.size(), character);
    }
  }
  return text;
}

// The number in the attribute `name="..."` of the tag that starts at `tag`.
inline double attribute(const std::string& html, std::size_t tag, const std::string& name) {
  const std::size_t at = html.find(name + "=\"", tag);
  return at == std::string::npos ? 0 : std::strtod(html.c_str() + at + name.size() + 2, nullptr);
}

// Every page of the PDF with its words gathered into lines (words whose
// boxes share a top edge).
inline std::vector<PdfTextPage> readPdfText(const std::string& pdfPath) {
  const std::string html = commandOutput("pdftotext -bbox '" + pdfPath + "' - 2>/dev/null");
  std::vector<PdfTextPage> pages;
  std::size_t at = 0;
  while ((at = html.find('<', at)) != std::string::npos) {
    if (html.compare(at, 6, "<page ") == 0) {
      pages.push_back({attribute(html, at, "width"), attribute(html, at, "height"), {}});
    } else if (html.compare(at, 6, "<word ") == 0 && !pages.empty()) {
      const std::size_t textStart = html.find('>', at) + 1;
      const std::size_t textEnd = html.find("</word>", textStart);
      Word word{unescapeXml(html.substr(textStart, textEnd - textStart)), attribute(html, at, "xMin"),
                attribute(html, at, "yMin"), attribute(html, at, "xMax"), attribute(html, at, "yMax")};
      std::vector<TextLine>& lines = pages.back().lines;
      auto line = std::find_if(lines.begin(), lines.end(),
                               [&](const TextLine& l) { return std::abs(l.yMin() - word.yMin) < 0.5; });
      if (line == lines.end()) {
        lines.push_back({{word}});
      } else {
        line->words.push_back(word);
      }
    }
    ++at;
  }
  for (PdfTextPage& page : pages) {
    std::sort(page.lines.begin(), page.lines.end(),
              [](const TextLine& a, const TextLine& b) { return a.yMin() < b.yMin(); });
    for (TextLine& line : page.lines) {
      std::sort(line.words.begin(), line.words.end(), [](const Word& a, const Word& b) { return a.xMin < b.xMin; });
    }
  }
  return pages;
}

// The line rebuilt with its blanks, from where each word stands in a grid
// of fixed-pitch columns starting at `left`, `pitch` wide.
inline std::string lineText(const TextLine& line, double left, double pitch) {
  std::string text;
  for (const Word& word : line.words) {
    const auto column = static_cast<std::size_t>(std::lround((word.xMin - left) / pitch));
    if (text.size() < column) text.append(column - text.size(), ' ');
    text += word.text;
  }
  return text;
}

// Which rows of a PNG picture hold ink: a pixel darker than mid grey (the
// faint cut mark is lighter). Empty if the picture cannot be read.
inline std::vector<bool> inkRows(const std::string& pngPath) {
  std::vector<bool> rows;
  cairo_surface_t* image = cairo_image_surface_create_from_png(pngPath.c_str());
  if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(image);
    const int height = cairo_image_surface_get_height(image);
    const int width = cairo_image_surface_get_width(image);
    const int stride = cairo_image_surface_get_stride(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const bool alphaOnly = cairo_image_surface_get_format(image) == CAIRO_FORMAT_A8;
    for (int y = 0; y < height; ++y) {
      bool ink = false;
      for (int x = 0; x < width && !ink; ++x) {
        const unsigned char* pixel = data + y * stride + (alphaOnly ? x : 4 * x);
        const int level = alphaOnly ? 255 - pixel[0] : (pixel[0] + pixel[1] + pixel[2]) / 3;
        ink = level < 128;
      }
      rows.push_back(ink);
    }
  }
  cairo_surface_destroy(image);
  return rows;
}

}  // namespace armorpen::test_support

#endif
