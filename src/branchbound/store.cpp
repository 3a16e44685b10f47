#include "branchbound/store.h"

namespace kaldora {

void StoreTak(Model& M, arcpointer tak) {
    auto* e = new TakStack;
    e->entry = tak;
    e->next = M.takkenstack;
    M.takkenstack = e;
}

void GetTak(Model& M, arcpointer& tak) {
    Takpointer e = M.takkenstack;
    tak = nullptr;
    if (!e) return;
    tak = e->entry;
    M.takkenstack = e->next;
    delete e;
}

void HerstelTakken(Model& M) {
    arcpointer tak = nullptr;
    for (;;) {
        if (!M.takkenstack) return;
        GetTak(M, tak);
        if (!tak) return;  // the separator
        DraaiTakOm(tak);
    }
}

void ReleaseTakken(Model& M) {
    while (M.takkenstack) {
        Takpointer next = M.takkenstack->next;
        delete M.takkenstack;
        M.takkenstack = next;
    }
}

}  // namespace kaldora
