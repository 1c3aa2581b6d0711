// Leaks LeakSanitizer is not to report, for test programs that draw PDF
// pages or charts. fontconfig keeps its configuration for the life of the
// process (only FcFini() frees it, which nothing may call while cairo still
// holds fonts), so it is still allocated at exit; PLplot keeps the drivers
// it loads through libltdl. Compiled into the test program itself: the
// sanitizer runtime looks for this function there.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libltdl.so\n";
}
