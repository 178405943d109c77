// The process entry of every program lives in the runtime (request.cpp: runRequest).
int runRequest(int argc, char** argv);

int main(int argc, char** argv) { return runRequest(argc, argv); }
