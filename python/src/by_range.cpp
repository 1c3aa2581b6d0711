// The tables by range for the Python module: the table program's own code
// run in this process on an argument list, its CSV kept in memory. So a
// trajectory, a penetration by range and an immune zone come out of Python
// exactly as armorpen-table writes them, from one implementation.

#include "by_range.h"

#include <pybind11/stl.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "byte_sink.h"
#include "table_program.h"

namespace py = pybind11;

namespace armorpen::python {
namespace {

class StringSink final : public table::ByteSink {
 public:
  bool write(const char* data, std::size_t size) override {
    text.append(data, size);
    return true;
  }
  std::string text;
};

// Runs armorpen-table with `args` (without the program's name) and
// `input` as its standard input: (exit status, standard output, standard
// error).
py::tuple runTable(const std::vector<std::string>& args, const std::string& input, unsigned jobs) {
  StringSink out, err;
  int status = 0;
  {
    py::gil_scoped_release release;
    std::size_t offset = 0;
    const table::ProgramIo io{
        out, err,
        [&input, &offset](char* buffer, std::size_t capacity, std::string&) -> std::ptrdiff_t {
          const std::size_t n = std::min(capacity, input.size() - offset);
          std::memcpy(buffer, input.data() + offset, n);
          offset += n;
          return static_cast<std::ptrdiff_t>(n);
        },
        false, {}, jobs < 1 ? 1 : jobs};
    std::vector<const char*> argv{"armorpen-table"};
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    status = table::runTableProgram(static_cast<int>(argv.size()), argv.data(), io);
  }
  return py::make_tuple(status, py::bytes(out.text), py::bytes(err.text));
}

}  // namespace

void addByRange(py::module_& m) {
  m.def("run_table", &runTable, py::arg("args"), py::arg("input"), py::arg("jobs"),
        "armorpen-table run on `args` with `input` as its standard input: "
        "(exit status, standard output, standard error).");
}

}  // namespace armorpen::python
