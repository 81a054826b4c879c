/*
 * Reads a JPEG's quantized DCT coefficients through libjpeg, and runs the jpegtran program as a
 * separate process to get a reference result for a lossless transform. The option list built for a
 * TurboJPEG operation is what the runner expects as its arguments, and the bytes it returns can be
 * read back into coefficients and compared with ==. Reading reports a bad file as nullopt, while a
 * failed jpegtran run throws.
 */
#include "JpegCoefficients.h"

#include "support/Fixtures.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The library sees only the jpeg_error_mgr, so it must stay the first member: JumpOut casts that
// pointer back to reach the jump buffer.
struct ErrorManager {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void JumpOut(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// libjpeg passes -1 for a warning about corrupt data and 0 or more for trace messages, so warnings
// end the read and traces are dropped.
void JumpOnWarning(j_common_ptr info, int level) {
    if (level < 0)
        JumpOut(info);
}

} // namespace

std::optional<JpegCoefficients> JpegCoefficients::Read(const std::vector<std::uint8_t>& jpeg) {
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.manager);
    // Set after jpeg_std_error, which fills in every handler; its default error_exit would end the
    // whole process.
    errors.manager.error_exit = JumpOut;
    errors.manager.emit_message = JumpOnWarning;
    JpegCoefficients result;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&info, TRUE);
    jvirt_barray_ptr* arrays = jpeg_read_coefficients(&info);
    result.width = static_cast<int>(info.image_width);
    result.height = static_cast<int>(info.image_height);
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info& component = info.comp_info[c];
        Component out;
        out.horizontalSampling = component.h_samp_factor;
        out.verticalSampling = component.v_samp_factor;
        out.widthInBlocks = static_cast<int>(component.width_in_blocks);
        out.heightInBlocks = static_cast<int>(component.height_in_blocks);
        out.quantization.assign(component.quant_table->quantval,
                                component.quant_table->quantval + DCTSIZE2);
        // These block counts leave out the padding that completes an MCU: a 4:2:0 image 100 pixels
        // wide gives 13 luma blocks per row, not 14.
        for (JDIMENSION row = 0; row < component.height_in_blocks; ++row) {
            JBLOCKARRAY blocks = info.mem->access_virt_barray(reinterpret_cast<j_common_ptr>(&info),
                                                              arrays[c], row, 1, FALSE);
            for (JDIMENSION column = 0; column < component.width_in_blocks; ++column)
                out.coefficients.insert(out.coefficients.end(), blocks[0][column],
                                        blocks[0][column] + DCTSIZE2);
        }
        result.components.push_back(std::move(out));
    }
    // Comes after the copying because it frees the coefficient arrays, which libjpeg owns.
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return result;
}

std::vector<std::uint8_t> RunJpegtran(const std::vector<std::string>& arguments,
                                      const std::string& input) {
    const std::string output = input + ".jpegtran.jpg";
    std::vector<std::string> words = {JPEGTRAN_PATH};
    words.insert(words.end(), arguments.begin(), arguments.end());
    words.insert(words.end(), {"-outfile", output, input});
    std::vector<char*> argv;
    // The pointers refer into words, which must not change until the spawn.
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawn(&child, JPEGTRAN_PATH, nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start jpegtran");
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("jpegtran failed");
    auto bytes = fixtures::ReadFile(output);
    std::remove(output.c_str());
    return bytes;
}

std::vector<std::string> JpegtranArguments(TJXOP operation) {
    switch (operation) {
    case TJXOP_NONE:
        return {};
    case TJXOP_HFLIP:
        // With -perfect, jpegtran fails instead of leaving partial edge blocks unturned, as when
        // flipping a 4:2:0 image 100 pixels wide, which is no multiple of 16.
        return {"-perfect", "-flip", "horizontal"};
    case TJXOP_VFLIP:
        return {"-perfect", "-flip", "vertical"};
    case TJXOP_TRANSPOSE:
        return {"-perfect", "-transpose"};
    case TJXOP_TRANSVERSE:
        return {"-perfect", "-transverse"};
    case TJXOP_ROT90:
        return {"-perfect", "-rotate", "90"};
    case TJXOP_ROT180:
        return {"-perfect", "-rotate", "180"};
    case TJXOP_ROT270:
        return {"-perfect", "-rotate", "270"};
    }
    return {};
}
