#ifndef LUMIVANE_FILESYSTEMFAULTS_H
#define LUMIVANE_FILESYSTEMFAULTS_H

// Faults of the file system for tests of writing files.

// Root writes anywhere: checks of file permissions run as an ordinary user. The real
// ids change too, since access() asks about them; the saved ids stay root's, so the
// test can come back.

#include <QDir>
#include <QProcess>
#include <QString>

#include <unistd.h>

class OrdinaryUser
{
public:
    explicit OrdinaryUser(bool wanted = true) : needed(wanted && geteuid() == 0)
    {
        if (!needed)
            return;
        groupSwitched = setresgid(65534, 65534, 0) == 0;
        switched = groupSwitched && setresuid(65534, 65534, 0) == 0;
    }
    ~OrdinaryUser() { restore(); }
    OrdinaryUser(const OrdinaryUser &) = delete;
    OrdinaryUser &operator=(const OrdinaryUser &) = delete;
    bool ok() const { return !needed || switched; }
    // Root again, before the scope ends.
    void restore()
    {
        if (switched)
            (void)setresuid(0, 0, 0);
        if (groupSwitched)
            (void)setresgid(0, 0, 0);
        switched = groupSwitched = false;
    }

private:
    bool needed;
    bool groupSwitched = false;
    bool switched = false;
};

// A small file system of its own, for a real full disk; unmounted when it goes.
class TinyDisk
{
public:
    TinyDisk(const QString &dir, const QString &size) : dir(dir)
    {
        QDir().mkpath(dir);
        mounted =
            QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=" + size, "tmpfs", dir}) == 0;
    }
    ~TinyDisk()
    {
        if (mounted)
            QProcess::execute("umount", {dir});
    }
    TinyDisk(const TinyDisk &) = delete;
    TinyDisk &operator=(const TinyDisk &) = delete;
    bool ok() const { return mounted; }

private:
    QString dir;
    bool mounted = false;
};

#endif // LUMIVANE_FILESYSTEMFAULTS_H
