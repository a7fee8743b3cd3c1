#pragma once
// Numbers as the text writers print them, so that their readers get them back: a value that the format
// would round beyond the largest double (1.79769e308 printed with "%.5g" is 1.7977e+308, which reads as
// infinite) is printed with all 17 significant digits instead.
#include <string>

namespace zefo {

// printf of value with format, which holds exactly one floating-point conversion ("%-10.5g", "%8.4g").
std::string PrintReadable(const char* format, double value);

} // namespace zefo
