#pragma once
// The "MAJBALANCE" semaphore of the open dossier, which serialises the writes of its BALANCE table
// between programs: taken for the life of the object (20 tries, 100 ms apart, unless told
// otherwise) and released on every way out. The work goes on when it could not be taken; not
// taking it is only reported, and then nothing is released: the row found belongs to its holder
// (another program of the same collaborator may be writing under it).

class TSemaphoreBalance {
public:
    explicit TSemaphoreBalance(int Delai = 100, int Essais = 20);
    ~TSemaphoreBalance();
    TSemaphoreBalance(const TSemaphoreBalance&) = delete;
    TSemaphoreBalance& operator=(const TSemaphoreBalance&) = delete;

private:
    bool FPris = false;
};
