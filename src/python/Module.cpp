// The vorlane Python module: ScriptSimulation and the sweep's rows in Python's terms. Refusals
// of a value raise ValueError, files the system refuses OSError, each with its reason.
#include "python/ScriptSimulation.h"
#include "python/SweepRows.h"

#include "sweep/SweepPlan.h"
#include "support/Trace.h"
#include "support/Version.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace py = pybind11;

namespace {

// RLE files are small text files; one beyond this could not describe a lattice the suite holds.
constexpr std::uintmax_t kLargestPatternFile = std::uintmax_t{64} << 20;

// About this many cell updates between two looks at Python's signals, a few milliseconds of
// stepping, so that Ctrl+C stops a long step(n) between two steps.
constexpr std::int64_t kCellsBetweenSignals = std::int64_t{1} << 24;

// The C library's generator is one per process, and a start seeds it and draws its cells from
// it: starts in two threads (the GIL released) take this lock, so that their draws do not
// interleave.
std::mutex& generatorLock() {
    // Built once, on the first call, which C++ guards against threads arriving together; later
    // calls return the same mutex.
    static std::mutex lock;
    return lock;
}

// Needs the GIL: error_already_set takes over the Python error that is pending when it is
// constructed, so the error has to be set first. Only a text is given, so the Python exception
// carries no errno or filename, unlike those from requireReadable.
[[noreturn]] void raiseOSError(const std::string& reason) {
    PyErr_SetString(PyExc_OSError, reason.c_str());
    throw py::error_already_set();
}

// The system's refusal of a file to be read (FileNotFoundError, PermissionError, ...), with its
// errno and name, before a reader turns it into a sentence.
void requireReadable(const std::filesystem::path& path) {
    // The error_code overload answers false for a path that is missing or cannot be examined,
    // instead of throwing. Such a path goes on to fopen, whose errno names the real reason.
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        // On Linux, fopen with "rb" succeeds on a directory and only reading it fails, so the
        // errno is set by hand here; Python turns it into IsADirectoryError.
        errno = EISDIR;
    } else if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        // The open is only a probe; callers open the path again to read it.
        std::fclose(file);
        return;
    }
    // Reads errno, so nothing that could change it may come between the failed fopen and this
    // call. Python picks the OSError subclass from its value.
    PyErr_SetFromErrnoWithFilename(PyExc_OSError, path.c_str());
    throw py::error_already_set();
}

// A value of an option as the sweep's command line writes it. Floats keep every digit (repr
// is the shortest text that reads back as the same double).
std::string scalarText(py::handle value, const char* what) {
    // bool is a subclass of int in Python and would pass the index test below, so it has to be
    // refused first.
    if (PyBool_Check(value.ptr())) throw py::type_error(std::string(what) + " takes a number or a text, not True or False");
    if (PyUnicode_Check(value.ptr())) return value.cast<std::string>();
    // Path objects have neither an index nor a float value; without this branch they would be
    // refused at the end.
    if (py::hasattr(value, "__fspath__")) return py::str(py::module_::import("os").attr("fspath")(value)).cast<std::string>();
    if (PyFloat_Check(value.ptr()))
        return py::repr(py::float_(py::reinterpret_borrow<py::object>(value))).cast<std::string>();
    // Tested before __float__, because Python's int has both: 3 has to become "3", not "3.0".
    // NumPy integers also come through here.
    if (PyIndex_Check(value.ptr())) return py::str(py::int_(py::reinterpret_borrow<py::object>(value))).cast<std::string>();
    // For numbers that are not Python floats, such as numpy.float32. They are widened to a double
    // first, so numpy.float32(0.1) is written 0.10000000149011612.
    if (py::hasattr(value, "__float__")) return py::repr(py::float_(py::reinterpret_borrow<py::object>(value))).cast<std::string>();
    throw py::type_error(std::string(what) + " takes numbers or texts, not " +
                         py::str(py::type::handle_of(value).attr("__name__")).cast<std::string>());
}

// A text is iterable too, but counts as one value; otherwise "0.5" would be split into characters.
// The iterable test only asks for an iterator and takes no item, so a generator is still whole
// when itemsOf reads it.
bool isSequence(py::handle value) { return !PyUnicode_Check(value.ptr()) && py::isinstance<py::iterable>(value); }

// The items of a sequence, read once: a generator gives its items only once.
py::list itemsOf(py::handle value) { return py::list(py::reinterpret_borrow<py::object>(value)); }

// A group of values written with ':' between them, as (0.5, 0.3, 0.2) is "0.5:0.3:0.2".
std::string groupText(py::handle value, const char* what) {
    // A single value passes straight through, so a caller may also give the group already written
    // out, as "0.5:0.3:0.2". Items go to scalarText, not back to groupText, so a tuple nested
    // inside a group raises TypeError.
    if (!isSequence(value)) return scalarText(value, what);
    std::string text;
    for (py::handle item : itemsOf(value)) {
        if (!text.empty()) text += ':';
        text += scalarText(item, what);
    }
    return text;
}

// A list of groups written with ',' between them, as [(1, 8), (2, 3)] is "1:8,2:3". For the
// options whose every item is a group, a sequence of plain values is one group: densities
// (0.5, 0.5) is "0.5:0.5".
std::string listText(py::handle value, const std::string& what) {
    if (!isSequence(value)) return scalarText(value, what.c_str());
    const py::list items = itemsOf(value);
    if (what == "thresholds" || what == "densities") {
        // One nested item is enough to make the whole value a list of groups: densities [(0.5,
        // 0.5), "0.2:0.8"] gives "0.5:0.5,0.2:0.8". An empty sequence counts as flat and gives an
        // empty text.
        bool flat = true;
        for (py::handle item : items) flat = flat && !isSequence(item);
        // Passes the list already read, not `value`: a generator has been used up by now and would
        // give an empty group.
        if (flat) return groupText(items, what.c_str());
    }
    std::string text;
    // A flag rather than a test for empty text, so that an empty first item keeps its place: ["",
    // "3"] gives ",3".
    bool first = true;
    for (py::handle item : items) {
        if (!first) text += ',';
        first = false;
        text += groupText(item, what.c_str());
    }
    return text;
}

std::string simulatorName(sweep::Simulator simulator) {
    return simulator == sweep::Simulator::Quendra ? "quendra" : "tolvika";
}

// Each alternative is tried in turn; a field that holds none of the three becomes None, so a row
// keeps its key even where it has no value.
py::object fieldObject(const python::Field& field) {
    if (const auto* text = std::get_if<std::string>(&field)) return py::str(*text);
    if (const auto* whole = std::get_if<std::int64_t>(&field)) return py::int_(*whole);
    if (const auto* real = std::get_if<double>(&field)) return py::float_(*real);
    return py::none();
}

// A simulation held for Python. Python threads may share it; while one steps it with the GIL
// released, the others are refused rather than made to read a lattice in mid-step. The flag is
// read and written only with the GIL held.
class Simulation {
public:
    // Takes ownership; the pointer must not be null, since script() dereferences it without a
    // test.
    explicit Simulation(std::unique_ptr<python::ScriptSimulation> script) : script_(std::move(script)) {}

    // The idle check holds only for the moment of the call. The reference stays usable because the
    // caller keeps the GIL, without which no other thread can start a step.
    const python::ScriptSimulation& script() const {
        requireIdle();
        return *script_;
    }
    python::ScriptSimulation& script() {
        requireIdle();
        return *script_;
    }

    void step(std::int64_t steps) {
        if (steps < 0) throw py::value_error("step takes a number of steps of 0 or more, not " + std::to_string(steps));
        // Fetched before the busy flag goes up: from then on script() throws, for this thread too,
        // so the loop works through this reference.
        python::ScriptSimulation& script = this->script();
        // Widened before multiplying, so that the product of two large sides does not overflow
        // int.
        const std::int64_t cells = std::int64_t{script.rows()} * script.columns();
        // On 1000 x 1000 cells this is 16777216 / 1000000 = 16 steps between two looks at the
        // signals. On 5000 x 5000 the division gives 0, and the lower bound of 1 keeps the loop
        // advancing.
        const std::int64_t chunk = std::max<std::int64_t>(1, kCellsBetweenSignals / cells);
        // Raised while the GIL is still held, so no other thread can slip in between the idle
        // check and the first release. It outlives each inner block, so the flag is also cleared
        // with the GIL held, whether the loop ends or throws.
        Busy busy(busy_);
        for (std::int64_t done = 0; done < steps;) {
            const std::int64_t now = std::min(chunk, steps - done);
            {
                // The inner braces matter: the GIL is back before the signal check, which calls
                // into Python.
                py::gil_scoped_release released;
                script.step(now);
            }
            done += now;
            // Python runs signal handlers only in its main thread; elsewhere this returns 0. The
            // chunks already made are kept when it throws. A handler that uses this same
            // simulation is refused, since the flag is still up.
            if (PyErr_CheckSignals() != 0) throw py::error_already_set();
        }
    }

    py::tuple counts() const {
        const python::ScriptSimulation& s = script();
        // A tuple made by size starts with empty slots, so the loop has to fill every one before
        // Python sees it.
        py::tuple counts(static_cast<std::size_t>(s.states()));
        for (int state = 0; state < s.states(); ++state) counts[static_cast<std::size_t>(state)] = py::int_(s.count(state));
        return counts;
    }

    py::array_t<std::uint8_t> cells() const {
        const python::ScriptSimulation& s = script();
        // A new array owns its memory and is laid out in C order without gaps, so one span covers
        // it: 3 x 4 cells make 12 bytes.
        py::array_t<std::uint8_t> cells({s.rows(), s.columns()});
        s.copyCells(std::span(cells.mutable_data(), static_cast<std::size_t>(cells.size())));
        return cells;
    }

    void setCells(const py::object& value) {
        python::ScriptSimulation& s = script();
        // ensure gives a null array and clears Python's error when the value cannot be converted,
        // hence the TypeError raised here.
        const py::array array = py::array::ensure(value);
        if (!array) throw py::type_error("set_cells takes an array of cell states");
        // Checked on the array as given, because the forced cast below would silently cut 1.7 to
        // 1.
        const char kind = array.dtype().kind();
        if (kind != 'i' && kind != 'u' && kind != 'b')
            throw py::type_error("set_cells takes whole-number cell states, not an array of dtype " +
                                 py::str(array.dtype()).cast<std::string>());
        // The dimension count comes first: asking for shape(1) of a one-dimensional array would
        // raise an index error instead of this message.
        if (array.ndim() != 2 || array.shape(0) != s.rows() || array.shape(1) != s.columns())
            throw py::value_error("set_cells takes an array of shape (" + std::to_string(s.rows()) + ", " +
                                  std::to_string(s.columns()) + "), the lattice's rows and columns, not " +
                                  py::str(py::getattr(array, "shape")).cast<std::string>());
        // Cast to 64 bits rather than to the cells' uint8, so that 256 reaches setCells as 256 and
        // not wrapped to 0. c_style copies a transposed or strided array into one unbroken run,
        // which the span below relies on.
        const auto states = py::array_t<std::int64_t, py::array::c_style | py::array::forcecast>::ensure(array);
        if (!states) throw py::error_already_set();
        if (support::Result<> set = s.setCells(std::span(states.data(), static_cast<std::size_t>(states.size()))); !set)
            throw py::value_error(set.error());
    }

    py::array_t<double> history() const {
        const python::ScriptSimulation& s = script();
        // One row per entry and one column per list: 11 entries of 3 lists give a span of 33
        // doubles.
        py::array_t<double> history(
            {static_cast<py::ssize_t>(s.historyEntries()), static_cast<py::ssize_t>(s.historyLists())});
        s.copyHistory(std::span(history.mutable_data(), static_cast<std::size_t>(history.size())));
        return history;
    }

    void save(const std::filesystem::path& path) const {
        if (support::Result<> saved = script().save(path); !saved) raiseOSError(saved.error());
    }

    void readRle(const std::filesystem::path& path) {
        // Fetched first, so a simulation that is stepping is refused before the file is touched.
        python::ScriptSimulation& s = script();
        requireReadable(path);
        const std::string name = path.filename().string();
        std::error_code error;
        // When the size cannot be had, file_size returns the largest uintmax_t, which exceeds the
        // limit; the test of `error`, made after the call has set it, keeps that from being
        // reported as a file too large.
        if (std::filesystem::file_size(path, error) > kLargestPatternFile && !error)
            throw py::value_error(name + " is too large to be a pattern for this lattice.");
        std::ifstream in(path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) raiseOSError("The pattern file " + path.string() + " could not be read.");
        if (support::Result<> placed = s.placePattern(text, name); !placed) throw py::value_error(placed.error());
    }

    void writeRle(const std::filesystem::path& path) const {
        // The text is made before the file is opened: "wb" empties an existing file, so a refusal
        // here leaves the old one as it was.
        const support::Result<std::string> text = script().patternText();
        if (!text) throw py::value_error(text.error());
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file) {
            PyErr_SetFromErrnoWithFilename(PyExc_OSError, path.c_str());
            throw py::error_already_set();
        }
        const bool written = std::fwrite(text->data(), 1, text->size(), file) == text->size();
        // fclose stands first in the condition so that it runs even after a short write. It can
        // fail on its own, because buffered bytes may reach the disk only then.
        if (std::fclose(file) != 0 || !written) raiseOSError("The pattern file " + path.string() + " could not be written.");
    }

    // Gives, for example, "<vorlane.Simulation tolvika, 100 x 80, memory tau 3, step 12>"; the
    // memory part is left out when tau is 0. Like the other readers it throws while a step runs.
    std::string repr() const {
        const python::ScriptSimulation& s = script();
        std::string text = "<vorlane.Simulation " + simulatorName(s.simulator()) + ", " + std::to_string(s.rows()) +
                           " x " + std::to_string(s.columns());
        if (s.tau() > 0) text += ", memory tau " + std::to_string(s.tau());
        return text + ", step " + std::to_string(s.times()) + ">";
    }

private:
    // Marks the simulation busy while it lives, however the step ends.
    struct Busy {
        explicit Busy(bool& flag) : flag_(flag) { flag_ = true; }
        ~Busy() { flag_ = false; }
        // A copy would clear the flag when it died, while the step was still running.
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;
        bool& flag_;
    };

    // pybind11 turns std::runtime_error into Python's RuntimeError.
    void requireIdle() const {
        if (busy_) throw std::runtime_error("the simulation is stepping in another thread");
    }

    // Sole ownership makes Simulation movable but not copyable; makeRandom and load hand it to
    // pybind11 by move.
    std::unique_ptr<python::ScriptSimulation> script_;
    bool busy_ = false;
};

Simulation makeRandom(const std::string& simulator, std::int64_t rows, std::int64_t columns, const py::object& thresholds,
                      const std::optional<std::string>& birth, const std::optional<std::string>& survival,
                      const py::object& densities, std::optional<std::int64_t> seed, const py::object& memory) {
    // Everything Python passed is turned into plain C++ values here, with the GIL held, so that
    // the start can run without it. An argument left at None keeps the request's own default.
    python::RandomRequest request;
    request.simulator = simulator;
    request.rows = rows;
    request.columns = columns;
    if (!thresholds.is_none()) request.thresholds = groupText(thresholds, "thresholds");
    request.birth = birth;
    request.survival = survival;
    if (!densities.is_none()) request.densities = groupText(densities, "densities");
    request.seed = seed;
    if (!memory.is_none()) {
        if (!py::isinstance<py::dict>(memory))
            throw py::type_error("memory takes a dict such as {\"tau\": 3, \"function_type\": 0}, or None");
        // Set for any dict, so an empty one also asks for memory, with the request's default tau
        // and function type.
        request.memory = true;
        for (auto [key, value] : memory.cast<py::dict>()) {
            const std::string name = py::str(key).cast<std::string>();
            if (name != "tau" && name != "function_type")
                throw py::value_error("memory: '" + name + "' is neither tau nor function_type");
            // The bool test is needed because True and False pass the index test as 1 and 0.
            if (PyBool_Check(value.ptr()) || !PyIndex_Check(value.ptr()))
                throw py::type_error("memory: " + name + " takes a whole number");
            (name == "tau" ? request.tau : request.functionType) = value.cast<std::int64_t>();
        }
    }
    // Declared outside the block and filled inside it, so the result outlives the release of the
    // GIL and is examined only once the GIL is back.
    std::optional<support::Result<std::unique_ptr<python::ScriptSimulation>>> made;
    {
        py::gil_scoped_release released;
        // Taken after the GIL is released and, by reverse destruction, dropped before it is taken
        // back. The other order could deadlock: one thread would wait for the GIL holding this
        // lock, another for the lock holding the GIL.
        const std::lock_guard drawing(generatorLock());
        made.emplace(python::ScriptSimulation::random(request));
    }
    // The first star opens the optional, which is filled by now; the test is on the Result inside
    // it.
    if (!*made) throw py::value_error(made->error());
    return Simulation(std::move(**made));
}

Simulation load(const std::filesystem::path& path, const std::string& simulator, const py::object& thresholds,
                const std::optional<std::string>& birth, const std::optional<std::string>& survival,
                std::int64_t functionType) {
    python::FileRequest request;
    request.simulator = simulator;
    if (!thresholds.is_none()) request.thresholds = groupText(thresholds, "thresholds");
    request.birth = birth;
    request.survival = survival;
    request.functionType = functionType;
    // Comes after the arguments are converted, so a wrong argument type is reported before a
    // missing file. A refusal by the reader itself becomes ValueError below.
    requireReadable(path);
    support::Result<std::unique_ptr<python::ScriptSimulation>> made = python::ScriptSimulation::fromFile(path, request);
    if (!made) throw py::value_error(made.error());
    return Simulation(std::move(*made));
}

py::list sweepRows(const py::kwargs& options) {
    // A list of pairs rather than a map: Python keeps keyword arguments in call order, and that
    // order is passed on.
    std::vector<std::pair<std::string, std::string>> words;
    for (auto [key, value] : options) {
        const std::string name = py::str(key).cast<std::string>();
        words.emplace_back(name, listText(value, name));
        // The configuration file is probed here so that a missing one raises OSError with its
        // name, not the ValueError that a refused parse gives.
        if (name == "config") requireReadable(words.back().second);
    }
    const support::Result<sweep::ParsedArguments> parsed = python::sweepOf(words);
    if (!parsed) throw py::value_error(parsed.error());
    for (const std::string& note : parsed->notes)
        if (PyErr_WarnEx(PyExc_UserWarning, note.c_str(), 1) != 0) throw py::error_already_set();
    const sweep::SweepPlan& plan = parsed->plan;
    const std::vector<std::string> columns = python::rowColumns(plan);
    py::list rows;
    // Takes every count-th run from index on: with index 1, count 3 and 8 runs, it makes runs 1, 4
    // and 7.
    for (std::int64_t run = plan.shard.index; run < sweep::runCount(plan); run += plan.shard.count) {
        std::optional<support::Result<std::vector<python::Field>>> row;
        {
            py::gil_scoped_release released;
            // Held for one run at a time, so two sweeps in different threads take turns run by
            // run.
            const std::lock_guard drawing(generatorLock());
            row.emplace(python::runRow(plan, run));
        }
        // A failed run ends the sweep; the rows gathered so far are dropped with the list. The
        // same holds for Ctrl+C below.
        if (!*row) raiseOSError(row->error());
        py::dict fields;
        // Names and values are matched by position, so rowColumns and runRow have to agree in
        // number and order.
        for (std::size_t i = 0; i < columns.size(); ++i) fields[py::str(columns[i])] = fieldObject((**row)[i]);
        rows.append(fields);
        if (PyErr_CheckSignals() != 0) throw py::error_already_set();
    }
    return rows;
}

}  // namespace

PYBIND11_MODULE(vorlane, module) {
    // The lattices' trace lines and the readers' system-log lines are the programs' diagnostics;
    // a script's output and the system log are not the place for them.
    support::setTraceEnabled(false);
    support::setSystemLogEnabled(false);

    module.doc() = "Quendra's excitable medium and Tolvika's Life-like automata, with or without memory, "
                   "as the Vorlane suite's windows and vorlane-sweep run them.";
    module.attr("__version__") = support::suiteVersion();

    // Registered before `load` is defined, so that the signature pybind11 writes for `load` can
    // name its return type in Python's terms. The py::arg names have to follow the order of
    // makeRandom's parameters.
    py::class_<Simulation>(module, "Simulation",
                           "One simulation of either automaton on a torus of rows x columns cells. Without a seed the "
                           "cells take the next draws of the C library's generator, which a fresh process starts "
                           "as seed 1 does.")
        .def(py::init(&makeRandom), py::arg("simulator"), py::arg("rows"), py::arg("columns"), py::kw_only(),
             py::arg("thresholds") = py::none(), py::arg("birth") = py::none(), py::arg("survival") = py::none(),
             py::arg("densities") = py::none(), py::arg("seed") = py::none(), py::arg("memory") = py::none())
        .def("step", &Simulation::step, py::arg("n") = 1, "Makes n steps; other threads run meanwhile.")
        .def_property_readonly("simulator", [](const Simulation& s) { return simulatorName(s.script().simulator()); })
        .def_property_readonly("rows", [](const Simulation& s) { return s.script().rows(); })
        .def_property_readonly("columns", [](const Simulation& s) { return s.script().columns(); })
        .def_property_readonly(
            "tau", [](const Simulation& s) { return s.script().tau(); }, "Depth of the memory, 0 without one.")
        .def_property_readonly(
            "times", [](const Simulation& s) { return s.script().times(); }, "Steps since the start.")
        .def_property_readonly("counts", &Simulation::counts, "Cells in each state, in state order.")
        .def_property_readonly("cells", &Simulation::cells, "A copy of the cells, uint8, shape (rows, columns).")
        .def("set_cells", &Simulation::setCells, py::arg("cells"),
             "Sets the cells that differ from the array, as painting does; the history is left as it is.")
        .def_property_readonly("history", &Simulation::history,
                               "Counts of the start and of every step since, float64: one column per recorded "
                               "state (quendra rest, excited, refractory; tolvika alive).")
        .def("save", &Simulation::save, py::arg("path"), "Writes the windows' configuration file.")
        .def("read_rle", &Simulation::readRle, py::arg("path"),
             "Places an RLE pattern at the centre of the lattice and takes its rule.")
        .def("write_rle", &Simulation::writeRle, py::arg("path"), "Writes the whole lattice as an RLE pattern.")
        .def("__repr__", &Simulation::repr);

    module.def("load", &load, py::arg("path"), py::arg("simulator"), py::kw_only(), py::arg("thresholds") = py::none(),
               py::arg("birth") = py::none(), py::arg("survival") = py::none(), py::arg("function_type") = 0,
               "A simulation started from a configuration file, as a window opens one.");
    // sweepRows takes only keyword arguments, so a positional one raises TypeError before it is
    // called.
    module.def("sweep", &sweepRows,
               "Runs vorlane-sweep's options (names with _ for -) and answers its CSV rows as dicts.");
}
