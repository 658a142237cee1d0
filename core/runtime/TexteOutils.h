#pragma once
// Text helpers the whole program shares: trimming by the blank rule, letter case and comparison.

#include <QString>

// Characters up to the blank (control characters included) removed at both
// ends, at the start or at the end.
QString Trim(const QString& texte);
QString TrimLeft(const QString& texte);
QString TrimRight(const QString& texte);
// The same as Trim and TrimRight, on a view of the text.
QStringView TrimVue(QStringView texte);
QStringView TrimRightVue(QStringView texte);
// a-z and A-Z only; every other character as it stands.
QString UpperCase(const QString& texte);
QString LowerCase(const QString& texte);
// Every letter, accented ones included.
QString AnsiUpperCase(const QString& texte);
QString AnsiLowerCase(const QString& texte);
// Comparisons folding a-z only: 0 when equal, negative or positive otherwise.
int CompareText(const QString& a, const QString& b);
bool SameText(const QString& a, const QString& b);
