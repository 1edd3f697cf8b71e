#ifndef LUMIVANE_EXIV2SETUP_H
#define LUMIVANE_EXIV2SETUP_H

// exiv2 sets up its XMP toolkit on first use, and that set-up is not safe when
// several threads meet it at once: photos are read side by side, and two first
// reads of photos with XMP crashed or deadlocked the process. Every use of exiv2
// goes through prepare() first, which sets the library up once, on whichever
// thread comes first, while the others wait.
class Exiv2Setup
{
public:
    static void prepare();
};

#endif // LUMIVANE_EXIV2SETUP_H
