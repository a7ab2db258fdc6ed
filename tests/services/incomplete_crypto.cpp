// Stands in for a libcrypto that opens but lacks the cipher functions the
// offline cache uses (an older or stripped-down build).
extern "C" int RAND_bytes(unsigned char *, int)
{
    return 0;
}
