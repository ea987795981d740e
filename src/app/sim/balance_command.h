// The `balance` subcommand: a sweep of seeded new players with one strategy, written as CSVs and a
// report; `balance merge` joins the folders of several sweeps or slices into one.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "app/sim/sim_context.h"

namespace lido::app {

void AddBalanceCommand(CLI::App& app, SimContext& ctx);

// The seeds of "A-B" (A and B included, A <= B); SimError naming the fault.
std::vector<std::uint64_t> ParseSeedRange(const std::string& text);
// The K-th of N slices of the seeds (K from 1), in order; all slices together are the seeds.
std::vector<std::uint64_t> ShardOf(const std::vector<std::uint64_t>& seeds, int k, int n);

}  // namespace lido::app
