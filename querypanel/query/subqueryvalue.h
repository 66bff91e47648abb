#pragma once

#include <QStringView>

// Whether Text is one SELECT statement closed in itself: it begins with SELECT, every bracket it
// opens it closes, every quote ends, and it holds no ";" and no comment outside quotes. A sub-query
// value goes into the statement where its template puts it; anything else would end the brackets
// round it, add a statement or comment out the rest.
bool IsOneSelect(QStringView Text);
