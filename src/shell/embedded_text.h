// The text tables of data/text, built into the programs.
#pragma once

namespace orbis::embedded {
extern const char* const TextEN;
extern const char* const TextCN;
}  // namespace orbis::embedded
