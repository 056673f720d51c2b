#include "StoreSandbox.h"

#include <stdlib.h>

namespace wiedhaak::test {

StoreSandbox::StoreSandbox() : file_(dir_.File("registry.sqlite")) {
    UseStore(file_);
}

StoreSandbox::~StoreSandbox() {
    ::unsetenv("WIEDHAAK_REGISTRY");
}

void StoreSandbox::UseStore(const std::string& name) {
    ::setenv("WIEDHAAK_REGISTRY", name.c_str(), 1);
}

}  // namespace wiedhaak::test
