// Data files compiled into the binary (see cmake/embed.cmake): stage tables, texts, scores.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// Bytes of data/<path> ("lang/en.txt"); empty when no such file was embedded.
std::string_view embed_get(std::string_view path);
// Paths of all embedded files that start with prefix, sorted.
std::vector<std::string> embed_list(std::string_view prefix);
