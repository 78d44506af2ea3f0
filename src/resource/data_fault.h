// What is wrong with damaged data, as one short phrase that the reader which found it writes
// ("batch 2 runs past its entry"), for the start-up check to put in its one line.
#pragma once

/// The phrase; empty when nothing was written.
struct DataFault {
  char text[200];
};

/// Writes a printf-style phrase into fault (none: nothing is written).
void SetDataFault(DataFault* fault, const char* format, ...) __attribute__((format(printf, 2, 3)));

/// Puts what.text behind a printf-style prefix ("mesh 3: " + "batch 2 runs past its entry").
void PrefixDataFault(DataFault* fault, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
