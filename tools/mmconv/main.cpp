// mmconv: converts Burmese text line by line, for people writing labels and for tests.
//   mmconv uni2zg | zg2uni | display | expand  < in.txt > out.txt
// Each input line (without its line feed) is converted on its own and written with a line
// feed. Exit codes: 0 done, 1 usage, 2 input not valid UTF-8 (stops at that line, of which
// nothing is written), 3 conversion failure.
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>
#include <string_view>

#include "burmese/converter.h"
#include "burmese/display.h"
#include "burmese/numbers_to_uni.h"
#include "burmese/utf8.h"

namespace {

using Conversion = std::function<std::string(std::string_view)>;

bool FindConversion(std::string_view mode, Conversion* conversion) {
  if (mode == "uni2zg") {
    *conversion = burmese::Converter::Uni2ZG;
  } else if (mode == "zg2uni") {
    *conversion = burmese::Converter::ZG2Uni;
  } else if (mode == "display") {
    *conversion = burmese::Display;
  } else if (mode == "expand") {
    *conversion = burmese::NumbersToUni::ConvertUnicodeToText;
  } else {
    return false;
  }
  return true;
}

int Usage() {
  std::fputs(
      "usage: mmconv uni2zg|zg2uni|display|expand\n"
      "  Reads UTF-8 text on standard input and writes each line converted:\n"
      "  uni2zg   Unicode to Zawgyi\n"
      "  zg2uni   Zawgyi to Unicode\n"
      "  display  \\uXXXX escapes expanded, then Unicode to Zawgyi (what labels show)\n"
      "  expand   \\uXXXX escapes expanded only\n",
      stderr);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  Conversion conversion;
  if (argc != 2 || !FindConversion(argv[1], &conversion)) return Usage();

  std::ios::sync_with_stdio(false);
  std::string line;
  std::string result;
  for (long number = 1; std::getline(std::cin, line); ++number) {
    std::size_t offset = 0;
    if (!burmese::IsValidUtf8(line, &offset)) {
      std::cout.flush();
      std::fprintf(stderr, "mmconv: line %ld: input is not valid UTF-8 (bad byte at offset %zu)\n",
                   number, offset);
      return 2;
    }
    try {
      result = conversion(line);
    } catch (const std::exception& e) {
      std::cout.flush();
      std::fprintf(stderr, "mmconv: line %ld: conversion failed: %s\n", number, e.what());
      return 3;
    }
    result += '\n';
    std::cout.write(result.data(), static_cast<std::streamsize>(result.size()));
  }
  std::cout.flush();
  return std::cout ? 0 : 3;
}
