#include <cstdio>

int main() {
    std::fputs("velcat: not yet\n", stderr);
    return 2;
}
