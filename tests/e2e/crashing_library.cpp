// A shared object that is sound on disk but faults while it is loaded: its
// constructor runs an instruction that does not exist (SIGILL from the
// processor). It stands in for a printing library that crashes inside
// dlopen in a way no look at the file can foresee.

namespace {

__attribute__((constructor)) void faultWhileLoading() { __builtin_trap(); }

}  // namespace
