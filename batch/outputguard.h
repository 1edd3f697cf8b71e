#ifndef LUMIVANE_OUTPUTGUARD_H
#define LUMIVANE_OUTPUTGUARD_H

#include <QCoreApplication>
#include <QString>
#include <QVector>

#include <sys/types.h>

// Keeps the batch mode from destroying a file. An output is refused when it is one
// of the files the run reads or writes besides it (the same file on disk, however
// it is named: through a hard or a symbolic link too), when it exists as anything
// but a plain file (a symbolic link would be written through to what it names, a
// named pipe replaced by a file, a folder cannot take a panorama at all), and when
// it is a plain file that exists, unless the user said --force.
//
// That last rule is there because a forgotten output name shifts the photos along:
// `-o 1.jpg 2.jpg 3.jpg` makes the photo 1.jpg the output, and only a refusal by
// default keeps it. The run asks before any photo is read, and again just before
// it writes, for a file that appeared in the meantime.
class OutputGuard
{
    Q_DECLARE_TR_FUNCTIONS(OutputGuard)

public:
    enum class Role
    {
        Photo,    // a photo of the panorama
        Project,  // the project the panorama is drawn from
        Panorama, // where the panorama itself is written
        Output    // another output of the same run
    };

    explicit OutputGuard(bool force) : force(force) {}

    // A file the run reads or writes, which no output may replace.
    void protect(const QString &file, Role role);

    // Why `output` may not be written, in one line; empty when it may.
    QString refusal(const QString &output) const;

private:
    struct Entry
    {
        QString path; // the canonical folder and the name, for files not there yet
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        Role role = Role::Photo;
    };

    static Entry entryFor(const QString &file, Role role);
    static QString reason(Role role, const QString &output);

    bool force;
    QVector<Entry> entries;
};

#endif // LUMIVANE_OUTPUTGUARD_H
