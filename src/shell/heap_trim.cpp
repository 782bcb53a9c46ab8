#include "shell/heap_trim.h"

#include <malloc.h>

namespace shell {

bool HeapTrim::Frame(double now) {
  if (!due_) due_ = now + kEvery;
  if (now < *due_) return false;
  trim_();
  due_ = now + kEvery;
  return true;
}

void HeapTrim::Release() {
  malloc_trim(0);
}

void HeapTrim::Configure() {
  mallopt(M_MMAP_THRESHOLD, 256 << 10);
}

}  // namespace shell
