#pragma once

#include <stop_token>
#include <string>

#include "conversion/report_converter.h"

namespace quorvane::conversion {

// Where the report is written until it is complete; a leftover file of this
// name is never taken for a report.
std::string PartialOutputName(const std::string& output_path);

// Converts the file `input_path` into the text report `output_path` (whose
// name the banner shows). Both files are opened without sharing. The report
// is written under PartialOutputName and renamed to `output_path` only when
// complete and synced, so a cut-short conversion never leaves a report
// behind. Throws ConversionError naming the file that failed (nothing is
// left at `output_path` then) and ConversionCancelled when `stop` is
// requested (the partial file is removed).
void ConvertReport(ReportConverter& converter, const std::string& output_path,
                   const std::string& input_path, std::stop_token stop = {});

}  // namespace quorvane::conversion
